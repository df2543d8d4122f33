/*
 * Shows a block set as a row of node widgets in a grid and keeps the two in step. A change made
 * through this class goes to the BlockSet first and is then redisplayed: by refresh() where the
 * number of shown nodes may change, by showTexts() where only the texts do. Widgets are made by
 * makeNode() when node() is first asked for an index, so until then a slot is null and loops over
 * existing widgets go through madeNodes().
 */
#include "schedule/oneblocks.h"

#include <QGridLayout>

#include "schedule/oneblock.h"
#include "schedule/onelinetext.h"

OneBlocks::OneBlocks(QWidget *parent) : QFrame(parent), m_layout(new QGridLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void OneBlocks::setModel(BlockSet *set)
{
    m_set = set ? set : &m_own;
    m_built = true;
    replaceNodes();
    refresh();
}

void OneBlocks::buildNodes(int max)
{
    m_set->reset(max);
    m_built = true;
    // Replaced outright, because refresh() would keep the old widgets when the new maximum equals
    // the old one.
    replaceNodes();
    refresh();
    // A new set's first node takes a point count before the set is given its count.
    node(0)->setCountFieldsEnabled(true);
}

void OneBlocks::replaceNodes()
{
    for (OneBlock *node : madeNodes()) {
        m_layout->removeWidget(node);
        node->hide();
        // Deletion waits for the event loop, so a node whose own signal led here is not destroyed
        // while its code still runs.
        node->deleteLater();
    }
    m_nodes = QList<OneBlock *>(m_set->maximum() + 1, nullptr);
}

void OneBlocks::refresh()
{
    if (!m_built)
        return;
    if (m_nodes.size() != m_set->maximum() + 1)
        replaceNodes();
    const int count = m_set->count();
    for (int i = 0; i < m_nodes.size(); ++i) {
        // With a count of 2, nodes 0, 1 and 2 are shown and node 2 is the end node. Slots beyond
        // it are read with at(), since node() would make a widget only to hide it.
        if (i > count) {
            if (m_nodes.at(i))
                m_nodes.at(i)->hide();
            continue;
        }
        OneBlock *shown = node(i);
        shown->setCountFieldsEnabled(i < count);
        shown->show();
    }
    showTexts();
}

void OneBlocks::showTexts()
{
    for (OneBlock *node : madeNodes())
        node->refresh();
}

void OneBlocks::takeNodeEdit(int k, int part, const QString &text)
{
    if (!ownsModel()) {
        emit nodeEdited(k, part, text);
        return;
    }
    switch (part) {
    case 0:
        m_set->editStart(k, text);
        break;
    case 1:
        m_set->editPoints(k, text);
        break;
    case 2:
        m_set->editDelta(k, text);
        break;
    default:
        return;
    }
    showTexts();
}

OneBlock *OneBlocks::makeNode(int k) const
{
    // node() is const but fills its slot on demand, and the new widget needs a non-const owner and
    // parent.
    auto *self = const_cast<OneBlocks *>(this);
    auto *node = new OneBlock(self, k, self);
    keepOnOneLine({node->StartPos, node->Points, node->Delta});
    node->setNodeNumber(k + 1);
    node->setHeadingsVisible(k == 0);
    // A width set before this node existed is applied now; -1 means none was set.
    if (m_fieldWidth >= 0)
        node->setFieldMinimumWidth(m_fieldWidth);
    node->setCountFieldsEnabled(k != m_set->count());
    node->setVisible(k <= m_set->count());
    node->refresh();
    m_layout->addWidget(node, 0, k);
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
    if (!m_built || k < 0 || k >= m_nodes.size())
        return nullptr;
    OneBlock *node = m_nodes.at(k);
    return node ? node : makeNode(k);
}

void OneBlocks::setCount(int n)
{
    if (!m_built)
        return;
    m_set->setCount(n);
    refresh();
}

void OneBlocks::setUnit(int unit)
{
    m_set->setUnit(unit);
    showTexts();
}

void OneBlocks::setEdge(double eV)
{
    m_set->setEdge(eV);
    showTexts();
}

void OneBlocks::setSpacing(double d)
{
    m_set->setSpacing(d);
    showTexts();
}

void OneBlocks::applyDefinition(int n, const QStringList &positions, const QList<int> &points,
                                const QList<double> &steps)
{
    if (!m_built)
        return;
    m_set->applyDefinition(n, positions, points, steps);
    refresh();
}

void OneBlocks::applyStandard(int stdType, SetKind kind)
{
    if (!m_built || standardDefinition(stdType, kind).positions.isEmpty())
        return;
    m_set->applyStandard(stdType, kind);
    refresh();
}

void OneBlocks::showNodes()
{
    m_set->showNodes();
    showTexts();
}

void OneBlocks::setRelative(bool relative)
{
    m_set->setRelative(relative);
    showTexts();
}

void OneBlocks::setFieldMinimumWidth(int width)
{
    m_fieldWidth = width;
    for (OneBlock *node : madeNodes())
        node->setFieldMinimumWidth(width);
}
