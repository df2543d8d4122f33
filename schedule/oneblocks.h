#pragma once
// A block set as fields: max + 1 nodes forming up to max measurement blocks of one scan type.
// The set itself (positions, point counts, steps and their coupling) is a BlockSet; this frame
// shows it, one OneBlock a node, made when first needed, and passes operators' edits on.
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include "schedule/blockset.h"

class OneBlock;
class QGridLayout;

class OneBlocks : public QFrame
{
    Q_OBJECT
public:
    using SetKind = BlockSet::SetKind;
    static constexpr SetKind QuickSet = BlockSet::QuickSet;
    static constexpr SetKind StepSet = BlockSet::StepSet;
    using Definition = BlockSet::Definition;
    // Point counts computed from a step never exceed this.
    static constexpr int MaxPoints = BlockSet::MaxPoints;

    explicit OneBlocks(QWidget *parent = nullptr);

    // The set shown: its own, or one that another object owns (nullptr: its own again), which
    // must outlive this view or be replaced first. The owner of another set edits it itself: an
    // operator's edit of a node field emits nodeEdited() and leaves the set alone; the owner
    // changes the set and calls refresh().
    void setModel(BlockSet *set);
    BlockSet &model() { return *m_set; }
    const BlockSet &model() const { return *m_set; }
    bool ownsModel() const { return m_set == &m_own; }
    // Shows the set as it is now: its count, and every node's texts.
    void refresh();
    // An operator's edit of field `part` (0 start, 1 points, 2 step) of node k.
    void takeNodeEdit(int k, int part, const QString &text);

    // Replaces the nodes by max + 1 new ones (unit 0, edge = copper K edge).
    void buildNodes(int max);
    int maximum() const { return m_set->maximum(); }
    int count() const { return m_set->count(); }
    int unit() const { return m_set->unit(); }
    double edge() const { return m_set->edge(); } // eV
    // Node k, 0 to maximum(); nullptr outside, or before buildNodes(). A node that was never
    // shown is made here, on first use.
    OneBlock *node(int k) const;

    // Shows nodes 0 to n (n clamped to 0..maximum()); the end node n has its point
    // and step fields disabled.
    void setCount(int n);
    // New display unit for every node; keeps point counts, recomputes the steps in the new unit.
    void setUnit(int unit);
    // New edge energy in eV; every node keeps its distance from the edge. A
    // non-finite energy is ignored.
    void setEdge(double eV);
    // Lattice spacing in A of the entry's crystal, by which "deg" is converted; redisplays
    // every node (steps are recomputed from the point counts).
    double spacing() const { return m_set->spacing(); }
    void setSpacing(double d);
    // An energy in eV as a value of the given unit (-1 for an angle out of reach).
    double valueIn(double eV, int unit) const { return m_set->valueIn(eV, unit); }
    // True when the crystal of the set's spacing reflects node k's energy, and so when it
    // has an angle ("deg" shows -1 otherwise).
    bool reaches(int k) const { return m_set->reaches(k); }
    // True when nodes 0 to last have a value in `unit`.
    bool showable(int last, int unit) const { return m_set->showable(last, unit); }
    // Node k's position in the set's unit.
    double nodeValue(int k) const { return m_set->nodeValue(k); }
    // value(node k + 1) - value(node k) in the set's unit; 0 when k is not a block below count().
    double blockSpan(int k) const { return m_set->blockSpan(k); }
    // Sets count n and the given nodes: positions as definition texts in eV,
    // then point counts, then steps in eV (each entry optional by list length).
    void applyDefinition(int n, const QStringList &positions, const QList<int> &points,
                         const QList<double> &steps);
    // The standard set stdType (0 XAFS, 1 XANES, 2 EXAFS) of one scan type; empty otherwise.
    static Definition standardDefinition(int stdType, SetKind kind)
    {
        return BlockSet::standardDefinition(stdType, kind);
    }
    // Applies standardDefinition(stdType, kind); other indices do nothing.
    void applyStandard(int stdType, SetKind kind);

    // Redisplays every node (after a change of the crystal spacing).
    void showNodes();
    // Shows every node, shown or hidden, relative to the edge or absolute.
    void setRelative(bool relative);
    // Minimum width of the three fields of every node, made now or later.
    void setFieldMinimumWidth(int width);

    // Measuring time of block i from a text like "1, 1, 5, 10": item i, or the last
    // item beyond the end; 0 for an item that is not a number.
    static double measTimeOf(const QString &times, int block)
    {
        return BlockSet::measTimeOf(times, block);
    }

signals:
    // An operator edited a node field of a set owned elsewhere (see setModel()).
    void nodeEdited(int k, int part, const QString &text);

private:
    friend class OneBlock;
    OneBlock *makeNode(int k) const;
    // Drops the node widgets and makes slots for the set's nodes.
    void replaceNodes();
    // Every node's three texts from the set.
    void showTexts();
    // The nodes made so far; a schedule holds hundreds of sets, most nodes never shown.
    QList<OneBlock *> madeNodes() const;

    QGridLayout *m_layout = nullptr;
    BlockSet m_own{0};
    BlockSet *m_set = &m_own;
    bool m_built = false;              // nodes exist once built or given a set
    mutable QList<OneBlock *> m_nodes; // max + 1 slots, nullptr until made
    int m_fieldWidth = -1;
};
