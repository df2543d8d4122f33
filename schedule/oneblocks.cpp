#include "schedule/oneblocks.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>

#include "schedule/oneblock.h"
#include "schedule/onelinetext.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

namespace {

double copperEdgeEV()
{
  const aAtom cu = XrayDataBase::instance().atom(QStringLiteral("Cu"));
  return cu.edges.isEmpty() ? -1000.0 : cu.edges.at(0).energy * 1000;
}

// trunc(span / step) as a point count. Spans built from edge-relative positions
// fall short of the exact value by about 1e-12 eV, so a quotient within 1e-9
// (relative) below an integer counts as that integer. The sign is dropped: in "A"
// spans and steps are negative, and a step typed with the other sign names the
// same spacing.
int pointsForStep(double span, double step)
{
  const double quotient = std::fabs(span / step);
  if (!std::isfinite(quotient) || quotient >= OneBlocks::MaxPoints)
    return OneBlocks::MaxPoints;
  return static_cast<int>(std::floor(quotient * (1 + 1e-9)));
}

} // namespace

OneBlocks::OneBlocks(QWidget *parent)
  : QFrame(parent), m_layout(new QGridLayout(this)), m_spacing(Units::InitialD)
{
  m_layout->setContentsMargins(0, 0, 0, 0);
}

void OneBlocks::buildNodes(int max)
{
  for (OneBlock *node : madeNodes()) {
    m_layout->removeWidget(node);
    node->hide();
    node->deleteLater();
  }
  m_max = std::max(max, 0);
  m_nodes = QList<OneBlock *>(m_max + 1, nullptr);
  m_count = 0;
  m_unit = 0;
  m_edge = copperEdgeEV();
  m_edgeGiven = false;
  m_relative = false;
  m_displayed = false;
  OneBlock *first = node(0);
  first->setHeadingsVisible(true);
  first->setCountFieldsEnabled(true);
}

OneBlock *OneBlocks::makeNode(int k) const
{
  auto *self = const_cast<OneBlocks *>(this);
  auto *node = new OneBlock(self);
  keepOnOneLine({node->StartPos, node->Points, node->Delta});
  node->setNodeNumber(k + 1);
  // Every node starts at position 0 with edge 0; each later setEdge moves an
  // untouched node onto the edge.
  if (m_edgeGiven) {
    node->setNodePosition(m_edge);
    node->setEdge(m_edge);
  }
  node->setUnit(m_unit);
  node->setSpacing(m_spacing);
  node->setRelative(m_relative);
  if (m_displayed)
    node->showNode();
  if (m_fieldWidth >= 0)
    node->setFieldMinimumWidth(m_fieldWidth);
  node->setCountFieldsEnabled(k != m_count);
  node->setVisible(k <= m_count);
  m_layout->addWidget(node, 0, k);
  connect(node, &OneBlock::newStartPos, self, &OneBlocks::noticedNewStartPos);
  connect(node, &OneBlock::newPoints, self, &OneBlocks::noticedNewPoints);
  connect(node, &OneBlock::newDelta, self, &OneBlocks::noticedNewDelta);
  m_nodes[k] = node;
  return node;
}

QList<OneBlock *> OneBlocks::madeNodes() const
{
  QList<OneBlock *> made;
  for (OneBlock *node : std::as_const(m_nodes))
    if (node)
      made.append(node);
  return made;
}

OneBlock *OneBlocks::node(int k) const
{
  if (k < 0 || k >= m_nodes.size())
    return nullptr;
  OneBlock *node = m_nodes.at(k);
  return node ? node : makeNode(k);
}

void OneBlocks::setCount(int n)
{
  if (m_nodes.isEmpty())
    return;
  m_count = std::clamp(n, 0, m_max);
  for (int i = 0; i < m_nodes.size(); ++i) {
    if (i > m_count) {
      if (m_nodes.at(i))
        m_nodes.at(i)->hide();
      continue;
    }
    OneBlock *shown = node(i);
    shown->setCountFieldsEnabled(i < m_count);
    shown->show();
  }
}

void OneBlocks::setUnit(int unit)
{
  m_unit = unit;
  m_displayed = true;
  for (OneBlock *node : madeNodes()) {
    node->setUnit(unit);
    node->showNode();
  }
  showSteps();
}

// The steps shown after the nodes moved in the unit shown: each block keeps its point count.
void OneBlocks::showSteps()
{
  for (int k = 0; k < m_count; ++k) {
    if (!m_nodes.at(k))
      continue; // not made yet: no points
    const int points = node(k)->pointCount();
    if (points != 0)
      node(k)->setComputedDelta(blockSpan(k) / points);
  }
}

void OneBlocks::setEdge(double eV)
{
  // A non-finite edge would carry every node with it for good.
  if (!std::isfinite(eV))
    return;
  // The same edge again (a target field left without a change) moves nothing, not even by
  // the rounding of position - edge + edge.
  if (m_edgeGiven && eV == m_edge)
    return;
  m_edge = eV;
  m_edgeGiven = true;
  m_displayed = true;
  for (OneBlock *node : madeNodes()) {
    node->setNodePosition(node->nodePosition() - node->edge() + eV);
    node->setEdge(eV);
    node->showNode();
  }
  showSteps();
}

void OneBlocks::setSpacing(double d)
{
  m_spacing = d;
  m_displayed = true;
  for (OneBlock *node : madeNodes()) {
    node->setSpacing(d);
    node->showNode();
  }
  showSteps();
}

double OneBlocks::valueIn(double eV, int unit) const
{
  return Units::instance().keVToUnit(eV / 1000, unit, m_spacing);
}

bool OneBlocks::reaches(int k) const
{
  const OneBlock *n = node(k);
  return n && Units::instance().reaches(n->nodePosition() / 1000, m_spacing);
}

bool OneBlocks::showable(int last, int unit) const
{
  if (unit != Units::UnitDeg)
    return true;
  for (int k = 0; k <= last; ++k)
    if (!reaches(k))
      return false;
  return true;
}

double OneBlocks::nodeValue(int k) const
{
  const OneBlock *n = node(k);
  return n ? valueIn(n->nodePosition(), m_unit) : 0.0;
}

double OneBlocks::blockSpan(int k) const
{
  if (k < 0 || k >= m_count)
    return 0;
  return nodeValue(k + 1) - nodeValue(k);
}

void OneBlocks::applyDefinition(int n, const QStringList &positions, const QList<int> &points,
                                const QList<double> &steps)
{
  if (m_nodes.isEmpty())
    return;
  const int unit = m_unit;
  setUnit(0);
  setCount(std::max(n, 1));
  const int positionCount = std::min<int>(positions.size(), m_max + 1);
  for (int i = 0; i < positionCount; ++i)
    node(i)->setDefinitionPos(positions.at(i));
  const int pointCount = std::min<int>(points.size(), m_max + 1);
  for (int i = 0; i < pointCount; ++i) {
    OneBlock *defined = node(i);
    defined->setPoints(points.at(i));
    if (points.at(i) > 0 && i < m_count)
      defined->setComputedDelta(blockSpan(i) / points.at(i));
  }
  const int stepCount = std::min<int>(steps.size(), m_max + 1);
  for (int i = 0; i < stepCount; ++i) {
    OneBlock *defined = node(i);
    const double step = steps.at(i);
    defined->setDelta(step);
    if (step != 0 && std::isfinite(step) && i < m_count) {
      defined->Points->setText(QString::number(pointsForStep(blockSpan(i), step)));
      pointsUpdated(i);
    }
  }
  setUnit(unit);
}

OneBlocks::Definition OneBlocks::standardDefinition(int stdType, SetKind kind)
{
  const QString wideEnd = QStringLiteral("R+1100");
  if (kind == QuickSet) {
    switch (stdType) {
    case 0:
    case 2: return {{QStringLiteral("R-300"), wideEnd}, {0.3}};
    case 1: return {{QStringLiteral("R-300"), QStringLiteral("R+500")}, {0.3}};
    default: return {};
    }
  }
  const QStringList toXanesEnd = {QStringLiteral("R-300"), QStringLiteral("R-40"),
                                  QStringLiteral("R+50"), QStringLiteral("R+500")};
  switch (stdType) {
  case 0: return {toXanesEnd + QStringList{wideEnd}, {6.5, 0.3, 2.5, 6.0}};
  case 1: return {toXanesEnd, {6.5, 0.3, 10.0}};
  case 2: return {toXanesEnd + QStringList{wideEnd}, {6.5, 1.0, 2.5, 6.0}};
  default: return {};
  }
}

void OneBlocks::applyStandard(int stdType, SetKind kind)
{
  const Definition definition = standardDefinition(stdType, kind);
  if (definition.positions.isEmpty())
    return;
  applyDefinition(definition.positions.size() - 1, definition.positions, {}, definition.steps);
}

void OneBlocks::showNodes()
{
  m_displayed = true;
  for (OneBlock *node : madeNodes())
    node->showNode();
}

void OneBlocks::setRelative(bool relative)
{
  m_relative = relative;
  m_displayed = true;
  for (OneBlock *node : madeNodes()) {
    node->setRelative(relative);
    node->showNode();
  }
}

void OneBlocks::setFieldMinimumWidth(int width)
{
  m_fieldWidth = width;
  for (OneBlock *node : madeNodes())
    node->setFieldMinimumWidth(width);
}

double OneBlocks::measTimeOf(const QString &times, int block)
{
  QString text = times;
  text.replace(QLatin1Char(','), QLatin1Char(' '));
  // simplified() leaves single spaces between items; no shared regular expression, since the
  // engine's thread uses this rule too.
  const QStringList items = text.simplified().split(QLatin1Char(' '));
  const QString &item = items.at(std::clamp<qsizetype>(block, 0, items.size() - 1));
  bool ok = false;
  const double value = item.toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

int OneBlocks::senderBlock() const
{
  OneBlock *from = qobject_cast<OneBlock *>(sender());
  return from ? m_nodes.indexOf(from) : -1;
}

void OneBlocks::noticedNewStartPos()
{
  const int k = senderBlock();
  if (k < 0 || k > m_count)
    return;
  // The end node moves the end of the last block, so that block follows it too.
  startPosUpdated(k);
}

void OneBlocks::noticedNewPoints()
{
  const int k = senderBlock();
  if (k >= 0 && k < m_count)
    pointsUpdated(k);
}

void OneBlocks::noticedNewDelta()
{
  const int k = senderBlock();
  if (k >= 0 && k < m_count)
    deltaUpdated(k);
}

void OneBlocks::startPosUpdated(int k)
{
  pointsUpdated(k);
  if (k > 0)
    pointsUpdated(k - 1);
}

void OneBlocks::pointsUpdated(int k)
{
  if (k < 0 || k >= m_count)
    return;
  OneBlock *updated = node(k);
  const int points = updated->pointCount();
  if (points == 0)
    return;
  // Computed from the count: must not recompute the count.
  updated->setComputedDelta(blockSpan(k) / points);
}

void OneBlocks::deltaUpdated(int k)
{
  if (k < 0 || k >= m_count)
    return;
  OneBlock *updated = node(k);
  const double step = updated->stepSize();
  if (step == 0)
    return;
  updated->Points->setText(QString::number(pointsForStep(blockSpan(k), step)));
  // Always show the step that makes the block end exactly at its end node.
  pointsUpdated(k);
}
