#pragma once
// One node of a block set as fields: the start position of block k (its end when it is the
// end node), with the point count and the step of that block. The node's values live in a
// BlockSet: a node of a OneBlocks shows node k of the set that OneBlocks displays; a node made
// on its own shows the one node of a set of its own (no blocks).
#include <QFrame>
#include <QString>

#include "schedule/blockset.h"
#include "ui_OneBlock.h"

class OneBlocks;

class OneBlock : public QFrame, public Ui_OneBlock
{
    Q_OBJECT
public:
    explicit OneBlock(QWidget *parent = nullptr);

    // The node shown.
    const BlockNode &data() const;
    int index() const { return m_k; }

    // Display unit 0 "eV", 1 "keV", 2 "A", 3 "deg", the edge, the crystal's lattice spacing in A
    // and the relative display are the set's: these change the whole set and redisplay it.
    int unit() const;
    void setUnit(int unit);
    bool isRelative() const { return data().relative; }
    void setRelative(bool relative);
    double edge() const { return data().edge; } // eV
    void setEdge(double eV);
    double spacing() const;
    void setSpacing(double d);
    double nodePosition() const { return data().position; } // eV
    // Moves the node without redisplaying it.
    void setNodePosition(double eV);

    // The Points field as a decimal integer (0 when it is not one) and the Delta field as a
    // number (0 when it is not a finite number).
    int pointCount() const;
    double stepSize() const;

    // The position shown in the set's unit: value(position), or value(position) - value(edge)
    // for a relative node.
    double shownValue() const;
    // The text showNode() writes into StartPos.
    QString positionText() const;

    // "R"-prefixed or plain number taken in eV whatever the unit; redisplays, no signal.
    void setDefinitionPos(const QString &text);
    // Points := decimal text; emits newPoints() when the text changed.
    void setPoints(int points);
    // Delta := 6-digit text; emits newDelta() when the text changed.
    void setDelta(double step);
    // Delta := 6-digit text without newDelta(): for a step computed from the point
    // count, which must not recompute that count.
    void setComputedDelta(double step);
    // Texts of a schedule row, taken as if typed; nothing happens when the field shows the text.
    void setStartText(const QString &text);
    void setPointsText(const QString &text);
    void setDeltaText(const QString &text);

    // Row headings ("Start Pos.", "Points", "delta"); only node 0 of a set shows them.
    void setHeadingsVisible(bool visible);
    void setFieldMinimumWidth(int width);
    // Point and step fields; disabled on the end node.
    void setCountFieldsEnabled(bool enabled);
    // Names the three fields for assistive technology after the node's place (1 for node 0).
    void setNodeNumber(int number);

    // Shows the node's three texts (a field already showing its text is left alone).
    void refresh();

signals:
    // The field took a new text (typed, or from a setter that names the signal).
    void newStartPos();
    void newPoints();
    void newDelta();

public slots:
    // What leaving an edited field does.
    void startPosEdited();
    void pointsEdited();
    void deltaEdited();
    void showNode();

private:
    friend class OneBlocks;
    // Shows node k of the set that `owner` displays.
    OneBlock(OneBlocks *owner, int k, QWidget *parent);
    void setUp();
    BlockSet &set() const;
    // After the set changed: the owner redisplays every node, a node on its own itself.
    void changed();
    // True once per edit the operator made in the field since it was last set or taken.
    static bool takeEdit(QLineEdit *field);

    OneBlocks *m_owner = nullptr;
    int m_k = 0;
    mutable BlockSet m_own{0};
};
