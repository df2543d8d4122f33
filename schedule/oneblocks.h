#pragma once
// A block set: max + 1 nodes forming up to max measurement blocks of one scan type.
// Block k runs from node k to node k + 1 and its point count and step live on node k.
// Points and steps are coupled: a new position or point count recomputes the step,
// a new step recomputes the point count (and then the step that makes the block end
// exactly at its end node).
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class OneBlock;
class QGridLayout;

class OneBlocks : public QFrame {
  Q_OBJECT
public:
  enum SetKind { QuickSet, StepSet };
  // One standard block set: edge-relative positions in eV ("R-300") and steps in eV.
  struct Definition {
    QStringList positions;
    QList<double> steps;
  };
  // Point counts computed from a step never exceed this.
  static constexpr int MaxPoints = 1000000;

  explicit OneBlocks(QWidget *parent = nullptr);

  // Replaces the nodes by max + 1 new ones (unit 0, edge = copper K edge).
  void buildNodes(int max);
  int maximum() const { return m_max; }
  int count() const { return m_count; }
  int unit() const { return m_unit; }
  double edge() const { return m_edge; }   // eV
  // Node k, 0 to maximum(); nullptr outside. A node that was never shown is made
  // here, on first use, in the state the set's changes would have given it.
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
  // every node (steps are not recomputed).
  double spacing() const { return m_spacing; }
  void setSpacing(double d);
  // An energy in eV as a value of the given unit (-1 for an angle out of reach).
  double valueIn(double eV, int unit) const;
  // True when the crystal of the set's spacing reflects node k's energy, and so when it
  // has an angle ("deg" shows -1 otherwise).
  bool reaches(int k) const;
  // True when nodes 0 to last have a value in `unit`.
  bool showable(int last, int unit) const;
  // Node k's position in the set's unit.
  double nodeValue(int k) const;
  // value(node k + 1) - value(node k) in the set's unit; 0 when k is not a block below count().
  double blockSpan(int k) const;
  // Sets count n and the given nodes: positions as definition texts in eV,
  // then point counts, then steps in eV (each entry optional by list length).
  void applyDefinition(int n, const QStringList &positions, const QList<int> &points,
                       const QList<double> &steps);
  // The standard set stdType (0 XAFS, 1 XANES, 2 EXAFS) of one scan type; empty otherwise.
  static Definition standardDefinition(int stdType, SetKind kind);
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
  static double measTimeOf(const QString &times, int block);

public slots:
  void noticedNewStartPos();
  void noticedNewPoints();
  void noticedNewDelta();
  void startPosUpdated(int k);
  void pointsUpdated(int k);
  void deltaUpdated(int k);

private:
  void showSteps();
  int senderBlock() const;
  OneBlock *makeNode(int k) const;
  // The nodes made so far; a schedule holds hundreds of sets, most nodes never shown.
  QList<OneBlock *> madeNodes() const;

  QGridLayout *m_layout = nullptr;
  mutable QList<OneBlock *> m_nodes;   // max + 1 slots, nullptr until made
  int m_max = 0;
  int m_count = 0;
  int m_unit = 0;
  double m_edge = 0;
  double m_spacing;
  bool m_edgeGiven = false;            // nodes follow the set's edge once one is given
  bool m_relative = false;
  bool m_displayed = false;            // nodes have been shown in the set's unit
  int m_fieldWidth = -1;
};
