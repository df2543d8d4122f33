#pragma once
// A block set as data: max + 1 nodes forming up to max measurement blocks of one scan type.
// Block k runs from node k to node k + 1 and its point count and step live on node k.
// Points and steps are coupled: a new position or point count recomputes the step, a new
// step recomputes the point count (and then the step that makes the block end exactly at
// its end node). Node texts are what the node's fields show; a form only displays them.
// Redisplayed start texts are made when they are next read, so a const read may complete
// them: one set is read from one thread at a time. Only the nodes an edit has touched are
// stored; every node after them is the same blank node at the edge.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct BlockNode {
    double position = 0;   // eV
    double edge = 0;       // eV: the edge the node is placed against
    bool relative = false; // shown relative to the edge ("R-300")
    // The start text is to show the position when next read (kept in the set's own nodes).
    bool startPending = false;
    QString startText; // what the three fields show
    QString pointsText;
    QString deltaText;

    // The points text as a decimal integer above 0 (0 otherwise); the step text as a finite
    // number (0 otherwise).
    int pointCount() const { return pointCountOf(pointsText); }
    double stepSize() const { return stepSizeOf(deltaText); }
    static int pointCountOf(const QString &pointsText);
    static double stepSizeOf(const QString &deltaText);

    bool operator==(const BlockNode &other) const;
    bool operator!=(const BlockNode &other) const { return !(*this == other); }
};

class BlockSet
{
public:
    enum SetKind { QuickSet, StepSet };
    // One standard block set: edge-relative positions in eV ("R-300") and steps in eV.
    struct Definition {
        QStringList positions;
        QList<double> steps;
    };
    // Point counts computed from a step never exceed this.
    static constexpr int MaxPoints = 1000000;

    explicit BlockSet(int max = 10);

    // Replaces the nodes by max + 1 new ones (unit 0, edge = copper K edge, nothing shown).
    void reset(int max);
    int maximum() const { return m_max; }
    int count() const { return m_count; }
    int unit() const { return m_unit; }
    double edge() const { return m_edge; } // eV
    double spacing() const { return m_spacing; }
    bool isRelative() const { return m_relative; }
    // Node k, 0 to maximum(); k outside gives an empty node.
    const BlockNode &node(int k) const;
    // Node k's position and its points and step texts, read without making its start text.
    double position(int k) const;
    const QString &pointsText(int k) const;
    const QString &deltaText(int k) const;

    // Nodes 0 to n (n clamped to 0..maximum()) are in use; the end node n has no block.
    void setCount(int n);
    // New display unit; keeps point counts, recomputes the steps in the new unit.
    void setUnit(int unit);
    // New edge energy in eV; every node keeps its distance from the edge. A non-finite energy,
    // or the same edge again, changes nothing.
    void setEdge(double eV);
    // Lattice spacing in A of the entry's crystal, by which "deg" is converted; redisplays
    // every node (steps are recomputed from the point counts).
    void setSpacing(double d);
    // Every node shown relative to the edge or absolute.
    void setRelative(bool relative);
    // Redisplays every node's position (steps and points stay).
    void showNodes();

    // An energy in eV as a value of the given unit (-1 for an angle out of reach).
    double valueIn(double eV, int unit) const;
    // The value shown for node k in the set's unit (relative or absolute), and its text.
    double shownValue(int k) const;
    QString positionText(int k) const;
    // True when the crystal of the set's spacing reflects node k's energy.
    bool reaches(int k) const;
    // True when nodes 0 to last have a value in `unit`.
    bool showable(int last, int unit) const;
    // Node k's position in the set's unit.
    double nodeValue(int k) const;
    // value(node k + 1) - value(node k) in the set's unit; 0 when k is not a block below count().
    double blockSpan(int k) const;

    // What an operator's edit of a node field does (the text taken as typed): a start text
    // moves the node and recomputes the steps of the blocks on both sides; a points text
    // recomputes the block's step; a step text recomputes the point count, then the step.
    void editStart(int k, const QString &text);
    void editPoints(int k, const QString &text);
    void editDelta(int k, const QString &text);
    // The same texts from a schedule row: nothing happens when the field shows the text already.
    void setStartText(int k, const QString &text);
    void setPointsText(int k, const QString &text);
    void setDeltaText(int k, const QString &text);
    // "R"-prefixed or plain number taken in eV whatever the unit; redisplays the node only.
    void setDefinitionPos(int k, const QString &text);
    // What a field of node k shows while the operator types (part 0 start, 1 points, 2 step):
    // the text alone; an edit takes it when the field is left.
    void setTypedText(int k, int part, const QString &text);
    // Node k at eV, its texts and the steps as they are (until shown).
    void setNodePosition(int k, double eV);
    // Node k's start text from its position.
    void showNode(int k);
    // A step computed elsewhere from the point count: shown without recounting the points.
    void setComputedDelta(int k, double step);

    // Sets count n and the given nodes: positions as definition texts in eV, then point
    // counts, then steps in eV (each entry optional by list length).
    void applyDefinition(int n, const QStringList &positions, const QList<int> &points,
                         const QList<double> &steps);
    // The standard set stdType (0 XAFS, 1 XANES, 2 EXAFS) of one scan type; empty otherwise.
    static Definition standardDefinition(int stdType, SetKind kind);
    void applyStandard(int stdType, SetKind kind);

    // Measuring time of block i from a text like "1, 1, 5, 10": item i, or the last item
    // beyond the end; 0 for an item that is not a number.
    static double measTimeOf(const QString &times, int block);

    bool operator==(const BlockSet &other) const;
    bool operator!=(const BlockSet &other) const { return !(*this == other); }

    // Makes the pending start texts and shares the nodes with an equal set seen last in this
    // thread (entries read from similar rows hold the same nodes); an edit copies them again.
    void shareNodes();

private:
    void showSteps();
    // Node k's start text shown as its position, where a redisplay left that pending.
    void makeStartText(int k) const;
    // The node's start text was taken: it gives the node's position and whether it is relative.
    void takeStart(int k);
    // A node field changed: the block's coupling follows (for blocks below count() only).
    void pointsChanged(int k);
    void deltaChanged(int k);
    void pointsUpdated(int k);
    void deltaUpdated(int k);
    // Point and step texts set from numbers count as a change when the text differs.
    void setNodePoints(int k, int points);
    void setNodeDelta(int k, double step);

    // Node k as stored, or the blank node when k lies past the stored ones; k in 0..m_max.
    const BlockNode &stored(int k) const { return k < m_nodes.size() ? m_nodes.at(k) : blank(); }
    const BlockNode &blank() const;
    void makeBlank(BlockNode &node) const;
    // Node k stored from now on (k in 0..m_max), the nodes before it too.
    BlockNode &own(int k);
    bool valid(int k) const { return k >= 0 && k <= m_max; }
    double blankPosition() const { return m_edgeGiven ? m_edge : 0.0; }

    // What node() gives for every node past the stored ones, made when first asked for; a copy
    // of the set makes its own.
    struct BlankNode {
        BlankNode() = default;
        BlankNode(const BlankNode &) {}
        BlankNode &operator=(const BlankNode &) { return *this; }
        std::unique_ptr<BlockNode> node;
    };

    mutable QVector<BlockNode> m_nodes; // nodes 0 to the last one an edit touched
    mutable BlankNode m_blank;
    int m_max = 0;
    int m_count = 0;
    int m_unit = 0;
    double m_edge = 0;
    double m_spacing;
    bool m_edgeGiven = false; // nodes follow the set's edge once one is given
    bool m_relative = false;
    bool m_blankShown = false; // the blank node's start text shows its position
};
