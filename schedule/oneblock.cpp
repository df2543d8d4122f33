/*
 * Shows one node of a BlockSet in three line edits and carries edits both ways. The node lives in
 * the owner's model when the widget has an owner, otherwise in the widget's own set, and set()
 * makes that choice for the other methods. A finished edit goes from its field to the owner or the
 * own set; the setters write to the set and most then redraw the fields from it. The signals come
 * last, so their receivers find the edit already handed on.
 */
#include "schedule/oneblock.h"

#include "schedule/oneblocks.h"
#include "widgets/plaintips.h"
#include "xray/units.h"

namespace
{

void showText(QLineEdit *field, const QString &text)
{
    // Setting a field resets its edit state and cursor: only a text that changed is set.
    if (field->text() != text)
        field->setText(text);
}

} // namespace

OneBlock::OneBlock(QWidget *parent) : QFrame(parent)
{
    setUp();
}

OneBlock::OneBlock(OneBlocks *owner, int k, QWidget *parent)
    : QFrame(parent), m_owner(owner), m_k(k)
{
    setUp();
}

void OneBlock::setUp()
{
    // Must come first: it creates the fields that the connections below use.
    setupUi(this);
    describeRichToolTips(this);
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

BlockSet &OneBlock::set() const
{
    return m_owner ? m_owner->model() : m_own;
}

const BlockNode &OneBlock::data() const
{
    return set().node(m_k);
}

void OneBlock::changed()
{
    // The set is shared through the owner, so the owner redraws; a widget on its own has only its
    // three fields to refresh.
    if (m_owner)
        m_owner->showTexts();
    else
        refresh();
}

void OneBlock::refresh()
{
    const BlockNode &n = data();
    showText(StartPos, n.startText);
    showText(Points, n.pointsText);
    showText(Delta, n.deltaText);
}

bool OneBlock::takeEdit(QLineEdit *field)
{
    if (!field->isModified())
        return false;
    // Cleared so that one edit counts once: Return followed by leaving the field finishes editing
    // twice, and the second pass finds nothing modified.
    field->setModified(false);
    return true;
}

void OneBlock::setNodeNumber(int number)
{
    StartPos->setAccessibleName(tr("Start position of node %1").arg(number));
    Points->setAccessibleName(tr("Point count of node %1").arg(number));
    Delta->setAccessibleName(tr("Step of node %1").arg(number));
}

int OneBlock::unit() const
{
    return set().unit();
}

// The unit belongs to the whole set, not to this node; with an owner the change reaches its shared
// model.
void OneBlock::setUnit(int unit)
{
    set().setUnit(unit);
    changed();
}

void OneBlock::setRelative(bool relative)
{
    set().setRelative(relative);
    changed();
}

void OneBlock::setEdge(double eV)
{
    set().setEdge(eV);
    changed();
}

double OneBlock::spacing() const
{
    return set().spacing();
}

void OneBlock::setSpacing(double d)
{
    set().setSpacing(d);
    changed();
}

// Does not call changed(): the fields keep their text until a later redraw, such as the one
// showNode() makes.
void OneBlock::setNodePosition(double eV)
{
    set().setNodePosition(m_k, eV);
}

int OneBlock::pointCount() const
{
    // Reads the field rather than the set, so text still being typed already counts.
    return BlockNode::pointCountOf(Points->text());
}

double OneBlock::stepSize() const
{
    return BlockNode::stepSizeOf(Delta->text());
}

double OneBlock::shownValue() const
{
    return set().shownValue(m_k);
}

QString OneBlock::positionText() const
{
    return set().positionText(m_k);
}

void OneBlock::showNode()
{
    set().showNode(m_k);
    changed();
}

void OneBlock::startPosEdited()
{
    if (m_owner) {
        // The middle argument names the part edited: 0 start position, 1 points, 2 step.
        m_owner->takeNodeEdit(m_k, 0, StartPos->text());
    } else {
        m_own.editStart(m_k, StartPos->text());
        refresh();
    }
    emit newStartPos();
}

void OneBlock::pointsEdited()
{
    if (m_owner) {
        m_owner->takeNodeEdit(m_k, 1, Points->text());
    } else {
        m_own.editPoints(m_k, Points->text());
        refresh();
    }
    emit newPoints();
}

void OneBlock::deltaEdited()
{
    if (m_owner) {
        m_owner->takeNodeEdit(m_k, 2, Delta->text());
    } else {
        m_own.editDelta(m_k, Delta->text());
        refresh();
    }
    emit newDelta();
}

void OneBlock::setDefinitionPos(const QString &text)
{
    set().setDefinitionPos(m_k, text);
    changed();
}

void OneBlock::setPoints(int points)
{
    setPointsText(QString::number(points));
}

void OneBlock::setDelta(double step)
{
    // The comparison is made on the formatted text, so a step that formats to the stored text
    // changes nothing and emits no signal.
    setDeltaText(Units::sixDigits(step));
}

// Unlike setDelta(), this redraws without emitting newDelta().
void OneBlock::setComputedDelta(double step)
{
    set().setComputedDelta(m_k, step);
    changed();
}

void OneBlock::setStartText(const QString &text)
{
    // An unchanged text stops here, so a receiver of newStartPos() that sets the same text again
    // starts no loop.
    if (data().startText == text)
        return;
    set().setStartText(m_k, text);
    changed();
    emit newStartPos();
}

void OneBlock::setPointsText(const QString &text)
{
    if (data().pointsText == text)
        return;
    set().setPointsText(m_k, text);
    changed();
    emit newPoints();
}

void OneBlock::setDeltaText(const QString &text)
{
    if (data().deltaText == text)
        return;
    set().setDeltaText(m_k, text);
    changed();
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

// The start position stays as it is, since a node can have a position without a count: 2 blocks
// use positions 0 to 2 but points and steps only of nodes 0 and 1.
void OneBlock::setCountFieldsEnabled(bool enabled)
{
    Points->setEnabled(enabled);
    Delta->setEnabled(enabled);
}
