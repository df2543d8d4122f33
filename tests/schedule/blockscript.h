#pragma once
// Operation scripts on a block set, one operation a line:
//   reset N | count N | unit N | edge EV | spacing D | rel 0|1 | show
//   start K TEXT | points K TEXT | delta K TEXT          an operator's edit of a node field
//   setstart K TEXT | setpoints K TEXT | setdelta K TEXT  the same text from a schedule row
//   defpos K TEXT | std TYPE quick|step
//   def N POSITIONS POINTS STEPS                          comma lists, "-" for none
// TEXT is the rest of the line; "\n" in it stands for a line break.
#include <QList>
#include <QString>
#include <QStringList>
#include <cmath>

#include "schedule/blockset.h"

struct BlockOp {
    QString name;
    int k = 0; // node, count, unit, reset size or standard type
    double value = 0;
    QString text;
    QStringList positions;
    QList<int> points;
    QList<double> steps;
};

// A script with one more line.
inline QStringList operator+(const QStringList &script, const char *line)
{
    return QStringList(script) << QString::fromUtf8(line);
}

// A block of 1000 eV around a 10 keV edge with 100 points of 10 eV.
inline const QStringList oneBlockScript = {"edge 10000", "def 1 R-500,R+500 - -", "points 0 100"};

inline double scriptNumber(const QString &text)
{
    return text == QLatin1String("nan") ? std::nan("") : text.toDouble();
}

inline BlockOp parseBlockOp(const QString &line)
{
    BlockOp op;
    const int space = line.indexOf(QLatin1Char(' '));
    op.name = line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1);
    const QStringList words = rest.split(QLatin1Char(' '));
    if (op.name == QLatin1String("edge") || op.name == QLatin1String("spacing")) {
        op.value = scriptNumber(rest);
        return op;
    }
    op.k = words.value(0).toInt();
    const int second = rest.indexOf(QLatin1Char(' '));
    op.text = second < 0 ? QString() : rest.mid(second + 1);
    op.text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    if (op.name == QLatin1String("def")) {
        auto items = [&](int i) {
            const QString w = words.value(i);
            return w == QLatin1String("-") ? QStringList() : w.split(QLatin1Char(','));
        };
        op.positions = items(1);
        for (const QString &p : items(2))
            op.points << p.toInt();
        for (const QString &s : items(3))
            op.steps << scriptNumber(s);
    }
    return op;
}

inline void applyBlockOp(BlockSet &set, const BlockOp &op)
{
    const QString &n = op.name;
    if (n == QLatin1String("reset"))
        set.reset(op.k);
    else if (n == QLatin1String("count"))
        set.setCount(op.k);
    else if (n == QLatin1String("unit"))
        set.setUnit(op.k);
    else if (n == QLatin1String("edge"))
        set.setEdge(op.value);
    else if (n == QLatin1String("spacing"))
        set.setSpacing(op.value);
    else if (n == QLatin1String("rel"))
        set.setRelative(op.k != 0);
    else if (n == QLatin1String("show"))
        set.showNodes();
    else if (n == QLatin1String("start"))
        set.editStart(op.k, op.text);
    else if (n == QLatin1String("points"))
        set.editPoints(op.k, op.text);
    else if (n == QLatin1String("delta"))
        set.editDelta(op.k, op.text);
    else if (n == QLatin1String("setstart"))
        set.setStartText(op.k, op.text);
    else if (n == QLatin1String("setpoints"))
        set.setPointsText(op.k, op.text);
    else if (n == QLatin1String("setdelta"))
        set.setDeltaText(op.k, op.text);
    else if (n == QLatin1String("defpos"))
        set.setDefinitionPos(op.k, op.text);
    else if (n == QLatin1String("std"))
        set.applyStandard(op.k, op.text == QLatin1String("quick") ? BlockSet::QuickSet
                                                                  : BlockSet::StepSet);
    else if (n == QLatin1String("def"))
        set.applyDefinition(op.k, op.positions, op.points, op.steps);
}

inline bool isKnownBlockOp(const QString &name)
{
    static const QStringList known = {
        "reset",  "count", "unit",     "edge",      "spacing",  "rel",    "show", "start",
        "points", "delta", "setstart", "setpoints", "setdelta", "defpos", "std",  "def"};
    return known.contains(name);
}
