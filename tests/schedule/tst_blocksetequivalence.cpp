// The block-set widget shows what the block set as data holds: the same scripts of operations
// run on both leave every node with the same three texts, position, edge and display mode,
// whether the widget's nodes are looked at after each step or made only at the end.
#include <QLineEdit>
#include <QtTest>

#include "blockscript.h"
#include "schedule/blockset.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

namespace
{

// As the operator types: the text changes by an edit, then editing finishes.
void type(QLineEdit *field, const QString &text)
{
    // The order matters: `setText` clears the modified flag, so the flag is set afterwards. No key
    // is pressed and no focus is lost, so the finishing signal has to be sent by hand.
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
}

// Separates operations on one node from those on the whole set. `applyToWidget` relies on this to
// avoid fetching a node for a set operation. A new node operation must be added here as well, or
// the widget side would ignore it.
bool isNodeOp(const QString &name)
{
    static const QStringList ops = {"start",     "points",   "delta", "setstart",
                                    "setpoints", "setdelta", "defpos"};
    return ops.contains(name);
}

// The widget's counterpart of `applyBlockOp`. Operations on the set map to one call each;
// operations on a node go on to the second half, where typed texts take the path of the line
// edit's signals and the texts of a row take the setters.
void applyToWidget(OneBlocks &w, const BlockOp &op)
{
    const QString &n = op.name;
    if (n == QLatin1String("reset")) {
        w.buildNodes(op.k);
        return;
    }
    if (n == QLatin1String("count"))
        w.setCount(op.k);
    else if (n == QLatin1String("unit"))
        w.setUnit(op.k);
    else if (n == QLatin1String("edge"))
        w.setEdge(op.value);
    else if (n == QLatin1String("spacing"))
        w.setSpacing(op.value);
    else if (n == QLatin1String("rel"))
        w.setRelative(op.k != 0);
    else if (n == QLatin1String("show"))
        w.showNodes();
    else if (n == QLatin1String("std"))
        w.applyStandard(op.k, op.text == QLatin1String("quick") ? OneBlocks::QuickSet
                                                                : OneBlocks::StepSet);
    else if (n == QLatin1String("def"))
        w.applyDefinition(op.k, op.positions, op.points, op.steps);
    if (!isNodeOp(n))
        return; // asking for a node would make it: set operations leave them unmade
    // Fetching a node makes it if it does not exist yet, so this changes the unwatched widget too,
    // but only for nodes that the script names.
    OneBlock *node = w.node(op.k);
    if (!node)
        return; // a node outside the set: the data ignores it as well
    if (n == QLatin1String("start"))
        type(node->StartPos, op.text);
    else if (n == QLatin1String("points"))
        type(node->Points, op.text);
    else if (n == QLatin1String("delta"))
        type(node->Delta, op.text);
    else if (n == QLatin1String("setstart"))
        node->setStartText(op.text);
    else if (n == QLatin1String("setpoints"))
        node->setPointsText(op.text);
    else if (n == QLatin1String("setdelta"))
        node->setDeltaText(op.text);
    else if (n == QLatin1String("defpos"))
        node->setDefinitionPos(op.text);
}

// Doubles compare by all their digits: both sides must compute the same bits.
QString exact(double value)
{
    // Seventeen significant digits identify a double uniquely, so equal texts mean equal values.
    // Comparing texts also avoids the tolerance of a fuzzy comparison, and it lets two NaN values
    // count as the same.
    return QString::number(value, 'g', 17);
}

// Gives one line per mismatch and an empty text when both sides agree, so a single failure shows
// everything that has drifted apart. Reading the widget's nodes makes those not made so far, which
// is why the caller decides when each widget is compared.
QString differences(const OneBlocks &w, const BlockSet &s)
{
    QStringList found;
    // QVariant lets the same helper take the numbers, flags and texts below.
    auto differ = [&](const QString &what, const QVariant &a, const QVariant &b) {
        if (a != b)
            found << QStringLiteral("%1: widget %2, data %3").arg(what, a.toString(), b.toString());
    };
    differ("maximum", w.maximum(), s.maximum());
    differ("count", w.count(), s.count());
    differ("unit", w.unit(), s.unit());
    differ("edge", exact(w.edge()), exact(s.edge()));
    differ("spacing", exact(w.spacing()), exact(s.spacing()));
    // The nodes are 0 to the maximum, since the last block needs an end node. The loop goes one
    // further to check that both sides also agree on where the set ends.
    for (int k = 0; k <= s.maximum() + 1; ++k) {
        const OneBlock *node = w.node(k);
        const BlockNode &data = s.node(k);
        const QString at = QStringLiteral("node %1 ").arg(k);
        // Past the end the widget has no node to read fields from, so only the two ranges are
        // compared before going on.
        if (!node) {
            differ(at + "exists", k <= w.maximum(), k <= s.maximum());
            continue;
        }
        differ(at + "start", node->StartPos->text(), data.startText);
        differ(at + "points", node->Points->text(), data.pointsText);
        differ(at + "delta", node->Delta->text(), data.deltaText);
        differ(at + "position", exact(node->nodePosition()), exact(data.position));
        differ(at + "edge", exact(node->edge()), exact(data.edge));
        differ(at + "relative", node->isRelative(), data.relative);
        differ(at + "value", exact(w.nodeValue(k)), exact(s.nodeValue(k)));
        differ(at + "reaches", w.reaches(k), s.reaches(k));
        differ(at + "span", exact(w.blockSpan(k)), exact(s.blockSpan(k)));
        differ(at + "shown", node->positionText(), s.positionText(k));
    }
    return found.join(QLatin1Char('\n'));
}

const QStringList &oneBlock = oneBlockScript;

} // namespace

class TestBlockSetEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    }

    void sameNodes_data()
    {
        QTest::addColumn<QStringList>("script");
        // The last line names a type that does not exist, and both sides must keep the set applied
        // before it.
        QTest::newRow("standard sets in turn")
            << QStringList{"edge 8979",  "std 0 quick", "std 1 quick", "std 2 step",
                           "std 1 step", "std 0 step",  "std 9 step"};
        QTest::newRow("standard sets in every unit")
            << QStringList{"edge 7112",  "std 0 step", "unit 1", "unit 2", "unit 3",
                           "std 2 step", "unit 0",     "rel 0",  "unit 2", "rel 1"};
        // After the step 166.667 the block has 5 points and shows 200, so `setdelta 0 200` repeats
        // the shown text while the following 166.667 is new. `setstart 0 9600` repeats a shown
        // start in the same way.
        QTest::newRow("edits of points, steps and starts")
            << oneBlock + "delta 0 3" + "points 0 6" + "delta 0 166.667" + "setdelta 0 200" +
                   "setdelta 0 166.667" + "points 0 -5" + "delta 0 x" + "delta 0 1e-9" +
                   "start 1 R+900" + "start 0 9600" + "setstart 0 9600" + "setstart 0 R-100";
        // Node 2 is edited while the count is 1, to see that its texts are still the same on both
        // sides when the count grows again. Counts of 99 and -4 run into the limits 10 and 0.
        QTest::newRow("growing and shrinking the count")
            << oneBlock + "count 3" + "start 2 R900" + "start 3 R1500" + "points 2 40" +
                   "delta 1 25" + "count 1" + "points 2 7" + "count 99" + "count -4" + "count 2" +
                   "start 2 R1000";
        // Nodes are placed before any edge is given. Later the same edge comes twice, followed by
        // one that is not a number and one that is infinite.
        QTest::newRow("edges before and after nodes were placed") << QStringList{
            "defpos 0 R-300", "defpos 3 500", "edge 8979", "count 3",  "defpos 1 R-100",
            "edge 7112",      "edge 7112",    "edge nan",  "edge inf", "start 2 R50",
            "points 0 30",    "edge 9658.6",  "rel 0",     "edge 8979"};
        QTest::newRow("typing in every unit")
            << oneBlock + "count 2" + "start 2 R900" + "unit 1" + "start 1 R0.1" + "delta 1 0.02" +
                   "unit 2" + "start 0 R0.05" + "delta 0 0.002" + "points 1 33" + "unit 3" +
                   "start 1 11" + "delta 0 -0.05" + "start 2 R-0.5" + "unit 0";
        // At 1500 eV the wavelength is about 8.3 A: a spacing of 10 reaches it, while 1.5 and
        // 3.13553 do not. The typed angles 100 and -1 lie outside the range of a Bragg angle, and
        // -1 is also what a node out of reach shows.
        QTest::newRow("angles out of reach and crystals")
            << QStringList{"edge 1500",   "std 0 quick", "unit 3",      "spacing 10",
                           "points 0 80", "spacing 1.5", "start 1 45",  "spacing 3.13553",
                           "unit 0",      "rel 0",       "unit 3",      "start 0 100",
                           "start 0 -1",  "start 0 R5",  "start 1 R-5", "unit 0"};
        // Exponents, hexadecimal digits, inf and nan are texts that two number readers could
        // easily treat differently, so they show whether both sides parse alike.
        QTest::newRow("texts from rows with line breaks and junk")
            << oneBlock + "setpoints 0 50\\n" + "setstart 1 R+600\\r\\n" + "setdelta 0 \\n7" +
                   "start 0  R-400 " + "points 0 1e3" + "points 0 0x10" + "delta 0 inf" +
                   "delta 0 nan" + "start 0 R" + "start 0 Rx" + "start 0 ";
        // A dash stands for an empty list. The definitions also have lists that are too short or
        // too long, negative or zero points, a start without R among relative ones, and a count
        // above the maximum.
        QTest::newRow("definitions with points and steps")
            << QStringList{"edge 8979",
                           "unit 2",
                           "def 3 R-200,R-20,R+30,R+400 10,0,-3 5,0.25",
                           "def 2 R0,9000,R100 - 0,7",
                           "def 0 - - -",
                           "def 12 R0,R1 1,2,3 1",
                           "def 1 R-50,R50 4 inf",
                           "def 1 R-200,R200 4 -"};
        QTest::newRow("spans a hair short of whole steps")
            << QStringList{"edge 7110.03", "std 0 step", "edge 7110.12", "std 0 step"};
        QTest::newRow("nodes outside the set")
            << oneBlock + "start 11 5" + "points -1 3" + "setdelta 12 4" + "defpos 11 R0";
        // The standard step set needs 4 blocks, so a set of 3 cuts it. After `reset 0` only node 0
        // is left, and the edit of its start must still agree.
        QTest::newRow("rebuilt with another size")
            << oneBlock + "unit 1" + "spacing 2" + "reset 3" + "std 0 step" + "reset 0" +
                   "std 0 quick" + "start 0 R-1" + "reset 10" + "edge 8979" + "std 1 step";
    }
    // Runs every line on two widgets and on the data. The first widget is compared after each
    // line, which makes its nodes early; the second is compared only at the end, so nodes made
    // late must catch up with the edges, units and display modes they missed.
    void sameNodes()
    {
        QFETCH(QStringList, script);
        // The widget starts as a schedule entry's does: built, then given a set of 10 blocks.
        OneBlocks watched;
        OneBlocks unwatched;
        watched.buildNodes(10);
        unwatched.buildNodes(10);
        BlockSet data(10);
        for (const QString &line : script) {
            const BlockOp op = parseBlockOp(line);
            // An unknown operation would be ignored by the widget side, so it is reported here
            // before anything is applied.
            QVERIFY2(isKnownBlockOp(op.name), qPrintable(line));
            applyToWidget(watched, op);
            applyToWidget(unwatched, op);
            applyBlockOp(data, op);
            // Comparing after each line lets the failure name the first operation at which the two
            // sides part.
            const QString found = differences(watched, data);
            QVERIFY2(found.isEmpty(), qPrintable(line + QLatin1String(":\n") + found));
        }
        // Nodes the script never touched are made only now.
        const QString found = differences(unwatched, data);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }
};

// The line edits are real widgets, so a full application object is needed here.
QTEST_MAIN(TestBlockSetEquivalence)
#include "tst_blocksetequivalence.moc"
