#pragma once
// One node of a block set: the start position of block k (its end when it is the
// end node), with the point count and the step of that block. Positions are held
// in eV; the fields show them in the node's display unit, absolute or relative to
// the edge ("R-300").
#include <QFrame>
#include <QString>

#include "ui_OneBlock.h"

class OneBlock : public QFrame, public Ui_OneBlock {
  Q_OBJECT
public:
  explicit OneBlock(QWidget *parent = nullptr);

  // Display unit 0 "eV", 1 "keV", 2 "A", 3 "deg"; not redisplayed here.
  int unit() const { return m_unit; }
  void setUnit(int unit) { m_unit = unit; }
  bool isRelative() const { return m_relative; }
  void setRelative(bool relative) { m_relative = relative; }
  double nodePosition() const { return m_position; }     // eV
  void setNodePosition(double eV) { m_position = eV; }
  double edge() const { return m_edge; }                 // eV
  void setEdge(double eV) { m_edge = eV; }
  // Lattice spacing in A of the entry's crystal, for "deg"; not redisplayed here.
  double spacing() const { return m_spacing; }
  void setSpacing(double d) { m_spacing = d; }

  // The Points text as a decimal integer (0 when it is not one) and the Delta
  // text as a number (0 when it is not a finite number).
  int pointCount() const;
  double stepSize() const;

  // The position shown in the node's unit: value(position), or value(position) - value(edge)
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
  // Texts of a schedule row, taken as if typed.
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

signals:
  void newStartPos();
  void newPoints();
  void newDelta();

public slots:
  void startPosEdited();
  void pointsEdited();
  void deltaEdited();
  void showNode();

private:
  // True once per edit the operator made in the field since it was last set or taken.
  static bool takeEdit(QLineEdit *field);

  int m_unit = 0;
  bool m_relative = false;
  double m_position = 0;
  double m_edge = 0;
  double m_spacing;
};
