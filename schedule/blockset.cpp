/*
 * Keeps the nodes of a scan, where block k runs from node k to node k + 1, and ties each block's
 * point count to its step through the span in the shown unit. Positions are held in eV; a change
 * of unit, edge or spacing marks the start texts for renewal and recomputes steps while counts
 * stay. Nodes are stored only once touched, through own(), and the rest are answered by one blank
 * node. Start texts are made when first read, so code that reads or replaces one must call
 * makeStartText() before.
 */
#include "schedule/blockset.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <cmath>

#include "schedule/oneline.h"
#include "schedule/positiontext.h"
#include "schedule/sharedtext.h"
#include "schedule/textnumbers.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

namespace
{

// What a one-line field holds once a text is put into it: at most the 32767 characters of a
// line edit, line breaks as blanks.
QString fieldText(const QString &text)
{
    return sharedText(oneLineText(text.left(32767)));
}

// A field's number; 0 when the text is not a finite number.
double numberOf(const QString &text)
{
    bool ok = false;
    const double value = textNumber(text, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double valueOf(double eV, int unit, double d)
{
    return Units::instance().keVToUnit(eV / 1000, unit, d);
}

double energyOf(double value, int unit, double d)
{
    return Units::instance().unitToKeV(value, unit, d) * 1000;
}

// The edge assumed until one is given: the first one listed for copper, turned from keV into eV,
// or -1000 when none is listed.
double copperEdgeEV()
{
    const aAtom cu = XrayDataBase::instance().atom(QStringLiteral("Cu"));
    return cu.edges.isEmpty() ? -1000.0 : cu.edges.at(0).energy * 1000;
}

// trunc(span / step) as a point count. Spans built from edge-relative positions fall short of
// the exact value by about 1e-12 eV, so a quotient within 1e-9 (relative) below an integer
// counts as that integer. The sign is dropped: in "A" spans and steps are negative, and a step
// typed with the other sign names the same spacing.
int pointsForStep(double span, double step)
{
    const double quotient = std::fabs(span / step);
    // A zero step gives infinity, or NaN when the span is zero too. Both end here, as do quotients
    // too large for the cast below.
    if (!std::isfinite(quotient) || quotient >= BlockSet::MaxPoints)
        return BlockSet::MaxPoints;
    // A quotient of 99.9999999999 becomes 100.0000000999 and gives 100, while 99.9 still gives 99.
    return static_cast<int>(std::floor(quotient * (1 + 1e-9)));
}

} // namespace

int BlockNode::pointCountOf(const QString &pointsText)
{
    return textPointCount(pointsText);
}

double BlockNode::stepSizeOf(const QString &deltaText)
{
    return numberOf(deltaText);
}

// startPending is not compared, so a pending start text must be made before two nodes are
// compared, as node() and shareNodes() do.
bool BlockNode::operator==(const BlockNode &o) const
{
    return position == o.position && edge == o.edge && relative == o.relative &&
           startText == o.startText && pointsText == o.pointsText && deltaText == o.deltaText;
}

BlockSet::BlockSet(int max) : m_spacing(Units::InitialD)
{
    reset(max);
}

// Here max counts blocks, and there is one node more than that. The spacing is left as it was.
void BlockSet::reset(int max)
{
    m_max = std::max(max, 0);
    // Every node starts at position 0 with edge 0; each later setEdge moves an untouched node
    // onto the edge.
    m_nodes.clear();
    m_nodes.squeeze();
    m_blankShown = false;
    m_count = 0;
    m_unit = 0;
    m_edge = copperEdgeEV();
    m_edgeGiven = false;
    m_relative = false;
}

// The reference is for immediate use: the blank node is rewritten at the next request for a node
// not stored, and stored nodes may move when own() enlarges the list.
const BlockNode &BlockSet::node(int k) const
{
    static const BlockNode none;
    if (!valid(k))
        return none;
    if (k >= m_nodes.size())
        return blank();
    makeStartText(k);
    return m_nodes.at(k);
}

// Every node past the stored ones sits at the edge (at 0 before an edge is given), shown as
// the set shows, with empty point and step texts.
const BlockNode &BlockSet::blank() const
{
    if (!m_blank.node)
        m_blank.node = std::make_unique<BlockNode>();
    makeBlank(*m_blank.node);
    return *m_blank.node;
}

void BlockSet::makeBlank(BlockNode &blank) const
{
    blank.position = blankPosition();
    blank.edge = blankPosition();
    blank.relative = m_relative;
    blank.startPending = false;
    if (!m_blankShown) {
        blank.startText.clear();
    } else {
        const double value = valueIn(blankPosition(), m_unit);
        // The difference is 0 for a finite value and NaN otherwise, just as shownValue() gives for
        // a stored node lying on its edge.
        const QString number = Units::sixDigits(m_relative ? value - value : value);
        blank.startText = m_relative ? sharedText(QLatin1Char('R') + number) : number;
    }
}

// Makes node k a stored one that can be changed. Gaps are filled with copies of the blank node, so
// own(3) on an empty set stores nodes 0 to 3 and none of them looks different afterwards. The
// caller checks k, and references taken earlier may no longer hold.
BlockNode &BlockSet::own(int k)
{
    if (k >= m_nodes.size()) {
        BlockNode node;
        makeBlank(node);
        m_nodes.reserve(k + 1);
        m_nodes.resize(k + 1, node);
    }
    return m_nodes[k];
}

double BlockSet::position(int k) const
{
    return valid(k) ? stored(k).position : 0.0;
}

const QString &BlockSet::pointsText(int k) const
{
    static const QString none;
    return k >= 0 && k < m_nodes.size() ? m_nodes.at(k).pointsText : none;
}

const QString &BlockSet::deltaText(int k) const
{
    static const QString none;
    return k >= 0 && k < m_nodes.size() ? m_nodes.at(k).deltaText : none;
}

// The text is made from the position at the time of reading, not of marking. Whoever changes a
// position without wanting a new text must therefore call this first.
void BlockSet::makeStartText(int k) const
{
    if (k >= m_nodes.size() || !m_nodes.at(k).startPending)
        return;
    m_nodes[k].startPending = false;
    m_nodes[k].startText = sharedText(positionText(k));
}

// Only the number of blocks in use changes; nodes beyond it keep their contents and come back when
// the count is raised.
void BlockSet::setCount(int n)
{
    m_count = std::clamp(n, 0, m_max);
}

void BlockSet::setUnit(int unit)
{
    m_unit = unit;
    showNodes();
    showSteps();
}

void BlockSet::setEdge(double eV)
{
    // A non-finite edge would carry every node with it for good.
    if (!std::isfinite(eV))
        return;
    // The same edge again (a target field left without a change) moves nothing, not even by
    // the rounding of position - edge + edge.
    if (m_edgeGiven && eV == m_edge)
        return;
    m_edge = eV;
    // Until this is set, even an edge equal to the default from reset() passes the test above and
    // moves the nodes from 0 onto it.
    m_edgeGiven = true;
    for (BlockNode &n : m_nodes) {
        // Each node keeps its distance in eV, whether shown relative or not: 8679 with the edge at
        // 8979 becomes 6812 when the edge moves to 7112.
        n.position = n.position - n.edge + eV;
        n.edge = eV;
    }
    showNodes();
    showSteps();
}

void BlockSet::setSpacing(double d)
{
    m_spacing = d;
    showNodes();
    showSteps();
}

// Steps need no renewal, since a span is the difference of two positions however they are shown.
void BlockSet::setRelative(bool relative)
{
    m_relative = relative;
    for (BlockNode &n : m_nodes)
        n.relative = relative;
    showNodes();
}

// Only marks the texts, so several changes in a row cost one formatting per node. From the first
// call on, the blank node shows a text too.
void BlockSet::showNodes()
{
    for (BlockNode &n : m_nodes)
        n.startPending = true;
    m_blankShown = true;
}

void BlockSet::showNode(int k)
{
    if (valid(k))
        own(k).startPending = true;
}

// Moves the node but leaves its shown text and the steps alone.
void BlockSet::setNodePosition(int k, double eV)
{
    if (!valid(k))
        return;
    own(k);
    // A pending text is made from the old position; left pending, it would later show the new one.
    makeStartText(k);
    m_nodes[k].position = eV;
}

// The steps shown after the nodes moved in the unit shown: each block keeps its point count.
void BlockSet::showSteps()
{
    for (int k = 0; k < m_count; ++k) {
        const int points = BlockNode::pointCountOf(pointsText(k));
        // A block without a count keeps its step text, and the division by zero is avoided.
        if (points != 0)
            setComputedDelta(k, blockSpan(k) / points);
    }
}

double BlockSet::valueIn(double eV, int unit) const
{
    return valueOf(eV, unit, m_spacing);
}

double BlockSet::shownValue(int k) const
{
    if (!valid(k))
        return 0;
    const BlockNode &n = stored(k);
    const double value = valueIn(n.position, m_unit);
    // Both energies are converted before subtracting, because an angle is not proportional to
    // energy and a converted difference would be wrong.
    return n.relative ? value - valueIn(n.edge, m_unit) : value;
}

QString BlockSet::positionText(int k) const
{
    if (!valid(k))
        return QString();
    const QString number = Units::sixDigits(shownValue(k));
    return (k < m_nodes.size() ? m_nodes.at(k).relative : m_relative) ? QLatin1Char('R') + number
                                                                      : number;
}

bool BlockSet::reaches(int k) const
{
    return valid(k) && Units::instance().reaches(position(k) / 1000, m_spacing);
}

// Only degrees can fail. Nodes 0 to last, inclusive, must all be reachable; a negative last asks
// about no node and gives true.
bool BlockSet::showable(int last, int unit) const
{
    if (unit != Units::UnitDeg)
        return true;
    for (int k = 0; k <= last; ++k)
        if (!reaches(k))
            return false;
    return true;
}

double BlockSet::nodeValue(int k) const
{
    return valid(k) ? valueIn(position(k), m_unit) : 0.0;
}

// The span is in the shown unit and keeps its sign, so it is negative where the value falls along
// the block.
double BlockSet::blockSpan(int k) const
{
    if (k < 0 || k >= m_count)
        return 0;
    return nodeValue(k + 1) - nodeValue(k);
}

// Turns the start text of a stored node into its position and leaves the text as typed. The text
// alone decides whether this node is relative, whatever the set shows. With the edge at 8979 eV,
// "R-300" gives 8679.
void BlockSet::takeStart(int k)
{
    makeStartText(k);
    BlockNode &n = m_nodes[k];
    const PositionText typed = readPositionText(n.startText);
    n.relative = typed.relative;
    double position;
    if (n.relative) {
        // The position whose value in this unit lies x above the edge's value, so that what is
        // typed is what the node shows, in every unit.
        position = energyOf(valueIn(n.edge, m_unit) + typed.number, m_unit, m_spacing);
        // The position has to stay finite, or the spans and steps on both sides would turn into
        // NaN. A relative node falls back to its edge, an absolute one to 0.
        if (!std::isfinite(position))
            position = n.edge;
    } else {
        position = energyOf(typed.number, m_unit, m_spacing);
        if (!std::isfinite(position))
            position = 0;
    }
    n.position = position;
    // The end node moves the end of the last block, so that block follows it too.
    if (k <= m_count) {
        // Block k starts at this node and block k - 1 ends here, so both get new steps with their
        // counts kept. For the end node this call returns at once.
        pointsUpdated(k);
        if (k > 0)
            pointsUpdated(k - 1);
    }
}

void BlockSet::pointsChanged(int k)
{
    if (k < m_count)
        pointsUpdated(k);
}

void BlockSet::deltaChanged(int k)
{
    if (k < m_count)
        deltaUpdated(k);
}

void BlockSet::pointsUpdated(int k)
{
    if (k < 0 || k >= m_count)
        return;
    const int points = BlockNode::pointCountOf(pointsText(k));
    if (points == 0)
        return;
    // Computed from the count: must not recompute the count.
    setComputedDelta(k, blockSpan(k) / points);
}

// Turns a typed step into a whole number of points, then replaces the step by the one that fits. A
// span of 10 with step 3 gives 3 points and a step of 3.33333.
void BlockSet::deltaUpdated(int k)
{
    if (k < 0 || k >= m_count)
        return;
    const double step = BlockNode::stepSizeOf(deltaText(k));
    if (step == 0)
        return;
    m_nodes[k].pointsText = sharedText(QString::number(pointsForStep(blockSpan(k), step)));
    // Always show the step that makes the block end exactly at its end node.
    pointsUpdated(k);
}

void BlockSet::setNodePoints(int k, int points)
{
    const QString text = sharedText(QString::number(points));
    if (pointsText(k) == text)
        return;
    own(k).pointsText = text;
    pointsChanged(k);
}

// The comparison is made on the formatted text, so a step that differs only beyond its digits
// changes nothing.
void BlockSet::setNodeDelta(int k, double step)
{
    const QString text = Units::sixDigits(step);
    if (deltaText(k) == text)
        return;
    own(k).deltaText = text;
    deltaChanged(k);
}

void BlockSet::setComputedDelta(int k, double step)
{
    if (valid(k))
        own(k).deltaText = Units::sixDigits(step);
}

// Unlike setStartText(), takes the text even when it equals the one shown, so the position is read
// from it again.
void BlockSet::editStart(int k, const QString &text)
{
    if (!valid(k))
        return;
    own(k);
    // Clears the pending mark; otherwise takeStart() would overwrite the typed text with one made
    // from the old position.
    makeStartText(k);
    m_nodes[k].startText = fieldText(text);
    takeStart(k);
}

void BlockSet::editPoints(int k, const QString &text)
{
    if (!valid(k))
        return;
    own(k).pointsText = fieldText(text);
    pointsChanged(k);
}

void BlockSet::editDelta(int k, const QString &text)
{
    if (!valid(k))
        return;
    own(k).deltaText = fieldText(text);
    deltaChanged(k);
}

void BlockSet::setStartText(int k, const QString &text)
{
    // An unchanged text must not be read back, since the shown number is rounded and would replace
    // the exact position. Asking through node() makes a pending text first, so the comparison is
    // with what is shown.
    if (!valid(k) || node(k).startText == text)
        return;
    own(k).startText = fieldText(text);
    takeStart(k);
}

void BlockSet::setPointsText(int k, const QString &text)
{
    if (!valid(k) || pointsText(k) == text)
        return;
    own(k).pointsText = fieldText(text);
    pointsChanged(k);
}

void BlockSet::setDeltaText(int k, const QString &text)
{
    if (!valid(k) || deltaText(k) == text)
        return;
    own(k).deltaText = fieldText(text);
    deltaChanged(k);
}

// Stores a text without acting on it: position, count and step are not recomputed. Part 0 is the
// start, 1 the points and 2 the step; other values change no text.
void BlockSet::setTypedText(int k, int part, const QString &text)
{
    if (!valid(k))
        return;
    own(k);
    makeStartText(k);
    // Taken only after the two calls above, which may move the nodes in memory.
    BlockNode &n = m_nodes[k];
    QString *const texts[] = {&n.startText, &n.pointsText, &n.deltaText};
    if (part >= 0 && part < 3)
        *texts[part] = fieldText(text);
}

void BlockSet::setDefinitionPos(int k, const QString &text)
{
    if (!valid(k))
        return;
    const PositionText given = readPositionText(text);
    BlockNode &n = own(k);
    n.relative = given.relative;
    // The number is in eV whatever unit is shown. Before an edge is given the node's edge is 0, so
    // "R-300" is held as -300, and setEdge(8979) then carries it to 8679.
    n.position = given.relative ? given.number + n.edge : given.number;
    showNode(k);
}

void BlockSet::applyDefinition(int n, const QStringList &positions, const QList<int> &points,
                               const QList<double> &steps)
{
    // Definition positions are in eV and steps divide spans in the shown unit, so unit 0 applies
    // during the whole call. Restoring the unit at the end rewrites the steps and keeps the
    // counts.
    const int unit = m_unit;
    setUnit(0);
    setCount(std::max(n, 1));
    // Surplus entries are dropped; with a shorter list the remaining nodes keep what they had.
    const int positionCount = std::min<int>(positions.size(), m_max + 1);
    for (int i = 0; i < positionCount; ++i)
        setDefinitionPos(i, positions.at(i));
    const int pointCount = std::min<int>(points.size(), m_max + 1);
    for (int i = 0; i < pointCount; ++i) {
        setNodePoints(i, points.at(i));
        // setNodePoints() returns early when the count is unchanged, though the positions may have
        // moved, so the step is computed here in any case.
        if (points.at(i) > 0 && i < m_count)
            setComputedDelta(i, blockSpan(i) / points.at(i));
    }
    const int stepCount = std::min<int>(steps.size(), m_max + 1);
    for (int i = 0; i < stepCount; ++i) {
        const double step = steps.at(i);
        setNodeDelta(i, step);
        if (step != 0 && std::isfinite(step) && i < m_count) {
            // For the same reason the count is derived again here, from the exact step instead of
            // its rounded text. Steps come after counts and so win where both are given.
            own(i).pointsText = sharedText(QString::number(pointsForStep(blockSpan(i), step)));
            pointsUpdated(i);
        }
    }
    setUnit(unit);
}

BlockSet::Definition BlockSet::standardDefinition(int stdType, SetKind kind)
{
    const QString wideEnd = QStringLiteral("R+1100");
    if (kind == QuickSet) {
        switch (stdType) {
        case 0:
        case 2:
            return {{QStringLiteral("R-300"), wideEnd}, {0.3}};
        case 1:
            return {{QStringLiteral("R-300"), QStringLiteral("R+500")}, {0.3}};
        default:
            return {};
        }
    }
    const QStringList toXanesEnd = {QStringLiteral("R-300"), QStringLiteral("R-40"),
                                    QStringLiteral("R+50"), QStringLiteral("R+500")};
    switch (stdType) {
    case 0:
        // Five positions bound four blocks, each with its own step in eV: the first spans 260 eV,
        // which 6.5 divides into 40 points.
        return {toXanesEnd + QStringList{wideEnd}, {6.5, 0.3, 2.5, 6.0}};
    case 1:
        return {toXanesEnd, {6.5, 0.3, 10.0}};
    case 2:
        return {toXanesEnd + QStringList{wideEnd}, {6.5, 1.0, 2.5, 6.0}};
    default:
        return {};
    }
}

void BlockSet::applyStandard(int stdType, SetKind kind)
{
    if (stdType < 0 || stdType > 2)
        return;
    // Built once, at the first call, so later calls copy no lists and parse nothing anew.
    static const Definition standard[2][3] = {
        {standardDefinition(0, QuickSet), standardDefinition(1, QuickSet),
         standardDefinition(2, QuickSet)},
        {standardDefinition(0, StepSet), standardDefinition(1, StepSet),
         standardDefinition(2, StepSet)}};
    const Definition &definition = standard[kind == StepSet ? 1 : 0][stdType];
    if (definition.positions.isEmpty())
        return;
    // There is one block fewer than positions. No counts are passed, so they follow from the
    // steps.
    applyDefinition(definition.positions.size() - 1, definition.positions, {}, definition.steps);
}

double BlockSet::measTimeOf(const QString &times, int block)
{
    QString text = times;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    // simplified() leaves single spaces between items; no shared regular expression, since the
    // engine's thread uses this rule too.
    const QStringList items = text.simplified().split(QLatin1Char(' '));
    // Blocks past the end of the list use the last time: "1, 2 3" gives 2 for block 1 and 3 for
    // block 5. An empty text still splits into one empty item, which gives 0.
    const QString &item = items.at(std::clamp<qsizetype>(block, 0, items.size() - 1));
    bool ok = false;
    const double value = item.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Lets sets with equal nodes share one list in memory. QVector copies on write, so a later change
// to one set does not reach the others.
void BlockSet::shareNodes()
{
    if (m_nodes.isEmpty())
        return;
    size_t hash = qHash(m_nodes.size());
    for (int k = 0; k < m_nodes.size(); ++k) {
        // The hash and the comparison read the start text but not the pending mark, so the text
        // has to be up to date.
        makeStartText(k);
        const BlockNode &n = m_nodes.at(k);
        hash = qHashMulti(hash, n.position, n.edge, n.relative, n.startText, n.pointsText,
                          n.deltaText);
    }
    thread_local std::array<QVector<BlockNode>, 256> kept;
    QVector<BlockNode> &slot = kept[hash % kept.size()];
    // The full comparison guards against different lists with the same slot; a mismatch only
    // replaces the kept list. The table belongs to the thread, so no lock is needed.
    if (slot == std::as_const(m_nodes))
        m_nodes = slot;
    else
        slot = m_nodes;
}

bool BlockSet::operator==(const BlockSet &o) const
{
    if (m_max != o.m_max)
        return false;
    // Comparing through node() makes a stored but unchanged node equal to one that was never
    // stored, and brings pending texts up to date.
    for (int k = 0; k <= m_max; ++k)
        if (node(k) != o.node(k))
            return false;
    return m_max == o.m_max && m_count == o.m_count && m_unit == o.m_unit && m_edge == o.m_edge &&
           m_spacing == o.m_spacing && m_edgeGiven == o.m_edgeGiven && m_relative == o.m_relative;
}
