#include "schedule/oneblock.h"

#include <cmath>

#include "xray/units.h"

namespace {

// A field's number; 0 when the text is not a finite number.
double numberOf(const QString &text)
{
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0.0;
}

double valueIn(double eV, int unit, double d)
{
  return Units::instance().keVToUnit(eV / 1000, unit, d);
}

double energyOf(double value, int unit, double d)
{
  return Units::instance().unitToKeV(value, unit, d) * 1000;
}

// "R-40", "r40", "R+40" and "R" are relative; a one-character text is tested whole.
bool isRelativeText(const QString &text)
{
  return !text.isEmpty() && text.at(0).toUpper() == QLatin1Char('R');
}

} // namespace

OneBlock::OneBlock(QWidget *parent)
  : QFrame(parent), m_spacing(Units::InitialD)
{
  setupUi(this);
  // Only a real edit counts: the cursor passing through a field (Tab, a click elsewhere) also
  // finishes editing, and re-reading a shown step would recount the points.
  connect(StartPos, &QLineEdit::editingFinished, this, [this] {
    if (takeEdit(StartPos))
      startPosEdited();
  });
  connect(Points, &QLineEdit::editingFinished, this, [this] {
    if (takeEdit(Points))
      pointsEdited();
  });
  connect(Delta, &QLineEdit::editingFinished, this, [this] {
    if (takeEdit(Delta))
      deltaEdited();
  });
  setHeadingsVisible(false);
}

bool OneBlock::takeEdit(QLineEdit *field)
{
  if (!field->isModified())
    return false;
  field->setModified(false);
  return true;
}

void OneBlock::setNodeNumber(int number)
{
  StartPos->setAccessibleName(tr("Start position of node %1").arg(number));
  Points->setAccessibleName(tr("Point count of node %1").arg(number));
  Delta->setAccessibleName(tr("Step of node %1").arg(number));
}

int OneBlock::pointCount() const
{
  bool ok = false;
  const int points = Points->text().trimmed().toInt(&ok, 10);
  // A negative count names no points at all.
  return ok && points > 0 ? points : 0;
}

double OneBlock::stepSize() const
{
  return numberOf(Delta->text());
}

double OneBlock::shownValue() const
{
  const double value = valueIn(m_position, m_unit, m_spacing);
  return m_relative ? value - valueIn(m_edge, m_unit, m_spacing) : value;
}

QString OneBlock::positionText() const
{
  const QString number = Units::sixDigits(shownValue());
  return m_relative ? QLatin1Char('R') + number : number;
}

void OneBlock::showNode()
{
  StartPos->setText(positionText());
}

void OneBlock::startPosEdited()
{
  const QString text = StartPos->text().trimmed();
  m_relative = isRelativeText(text);
  double position;
  if (m_relative) {
    // The position whose value in this unit lies x above the edge's value, so that
    // what is typed is what showNode() shows, in every unit.
    const double x = numberOf(text.mid(1));
    position = energyOf(valueIn(m_edge, m_unit, m_spacing) + x, m_unit, m_spacing);
    if (!std::isfinite(position))
      position = m_edge;
  } else {
    position = energyOf(numberOf(text), m_unit, m_spacing);
    if (!std::isfinite(position))
      position = 0;
  }
  m_position = position;
  emit newStartPos();
}

void OneBlock::pointsEdited()
{
  emit newPoints();
}

void OneBlock::deltaEdited()
{
  emit newDelta();
}

void OneBlock::setDefinitionPos(const QString &text)
{
  const QString t = text.trimmed();
  m_relative = isRelativeText(t);
  m_position = m_relative ? numberOf(t.mid(1)) + m_edge : numberOf(t);
  showNode();
}

void OneBlock::setPoints(int points)
{
  const QString text = QString::number(points);
  if (Points->text() == text)
    return;
  Points->setText(text);
  emit newPoints();
}

void OneBlock::setDelta(double step)
{
  const QString text = Units::sixDigits(step);
  if (Delta->text() == text)
    return;
  Delta->setText(text);
  emit newDelta();
}

void OneBlock::setComputedDelta(double step)
{
  Delta->setText(Units::sixDigits(step));
}

void OneBlock::setStartText(const QString &text)
{
  if (StartPos->text() == text)
    return;
  StartPos->setText(text);
  startPosEdited();
}

void OneBlock::setPointsText(const QString &text)
{
  if (Points->text() == text)
    return;
  Points->setText(text);
  emit newPoints();
}

void OneBlock::setDeltaText(const QString &text)
{
  if (Delta->text() == text)
    return;
  Delta->setText(text);
  emit newDelta();
}

void OneBlock::setHeadingsVisible(bool visible)
{
  Rem01->setVisible(visible);
  Rem02->setVisible(visible);
  Rem03->setVisible(visible);
}

void OneBlock::setFieldMinimumWidth(int width)
{
  StartPos->setMinimumWidth(width);
  Points->setMinimumWidth(width);
  Delta->setMinimumWidth(width);
}

void OneBlock::setCountFieldsEnabled(bool enabled)
{
  Points->setEnabled(enabled);
  Delta->setEnabled(enabled);
}
