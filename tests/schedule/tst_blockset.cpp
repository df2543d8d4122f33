// A block set as data: the coupling of positions, points and steps, units, edges, crystals,
// standard sets and the limits of counts and point numbers, without any widget.
#include <QtTest>

#include "blockscript.h"
#include "schedule/blockset.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

namespace
{

// `oneBlock + "..."` builds a new list for each test row, so the shared script itself stays
// unchanged. Judging by the first row, it leaves one block from R-500 to R500 around 10000 eV with
// 100 points of 10 eV, and the worked numbers below start from there.
const QStringList &oneBlock = oneBlockScript;

// Starts from a set of at most 10 blocks, hence nodes 0 to 10, and applies the lines in order. A
// script that needs another size begins with a reset line.
BlockSet run(const QStringList &script)
{
    BlockSet set(10);
    for (const QString &line : script) {
        // A misspelt operation ends the program here. Otherwise the line could do nothing, and a
        // row that expects "nothing changed" would pass without testing anything.
        if (!isKnownBlockOp(parseBlockOp(line).name))
            qFatal("unknown script line %s", qPrintable(line));
        applyBlockOp(set, parseBlockOp(line));
    }
    return set;
}

// The bars keep empty texts visible: "R500||" is an end node that has a start but neither points
// nor a step.
QString texts(const BlockNode &n)
{
    return n.startText + QLatin1Char('|') + n.pointsText + QLatin1Char('|') + n.deltaText;
}

} // namespace

class TestBlockSet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot before the others and skips them if it fails. The reset test later
    // reads the copper edge from the table loaded here.
    void initTestCase()
    {
        QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    }

    // "k=start|points|delta" for each node named.
    void nodeTexts_data()
    {
        // Each item of `expected` checks one node, and nodes that are not listed are not compared.
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("expected");

        // Coupling of points and steps.
        QTest::newRow("points set the step")
            << oneBlock << QStringList{"0=R-500|100|10", "1=R500||"};
        // 1000 eV / 3 gives 333.33, cut to 333 points. The step is then worked out again from the
        // whole count, 1000 / 333 = 3.003, so that points times step fills the block.
        QTest::newRow("step sets the points, then the exact step")
            << oneBlock + "delta 0 3" << QStringList{"0=R-500|333|3.003"};
        QTest::newRow("step of the other sign names the same spacing")
            << oneBlock + "delta 0 -3" << QStringList{"0=R-500|333|3.003"};
        // 1000 / 2000 is cut to 0 points. No step can be derived from zero points, so the typed
        // text has to stay.
        QTest::newRow("step wider than the block gives no points, keeps the step")
            << oneBlock + "delta 0 2000" << QStringList{"0=R-500|0|2000"};
        QTest::newRow("step that is no number changes nothing")
            << oneBlock + "delta 0 x3" << QStringList{"0=R-500|100|x3"};
        QTest::newRow("negative points change nothing")
            << oneBlock + "points 0 -5" << QStringList{"0=R-500|-5|10"};
        // Six points show a step of 166.667, but 1000 / 166.667 is 5.99999 and is cut to 5, which
        // makes the step 200. Any allowance for rounding in the count must be smaller than this
        // gap, yet large enough for the row below where a span just short of 600 eV still gives
        // 100 points.
        QTest::newRow("points from a rounded step count down")
            << oneBlock + "points 0 6" + "delta 0 166.667" << QStringList{"0=R-500|5|200"};
        // Differs from the row above in the way the text arrives: `setdelta` with the text already
        // shown counts as no change, so the 6 points survive. Without that rule, loading a saved
        // row would turn 6 points into 5.
        QTest::newRow("a row's step already shown is not taken again")
            << oneBlock + "points 0 6" + "setdelta 0 166.667" << QStringList{"0=R-500|6|166.667"};
        // 1000 / 1e-9 would be 1e12 points. The count stops at 1000000, and the step follows from
        // it as 0.001.
        QTest::newRow("point count is capped")
            << oneBlock + "delta 0 1e-9" << QStringList{"0=R-500|1000000|0.001"};
        // The quotient here is about 1e303, which no integer type holds. The limit therefore has
        // to be applied while the value is still a double, before it is converted.
        QTest::newRow("point count of a vanishing step is capped")
            << oneBlock + "delta 0 1e-300" << QStringList{"0=R-500|1000000|0.001"};

        // Positions move the blocks on both sides; the end node moves the last block.
        QTest::newRow("new start recomputes the steps on both sides")
            << QStringList{"edge 10000", "def 2 R-500,R0,R+500 50,100 -", "start 1 R100"}
            << QStringList{"0=R-500|50|12", "1=R100|100|4", "2=R500||"};
        // The last block now spans 500 + 900 = 1400 eV, so its 100 points are 14 eV apart. The
        // counts stay and the steps give way when a position moves.
        QTest::newRow("end node moves the last block")
            << oneBlock + "start 1 R+900" << QStringList{"0=R-500|100|14", "1=R+900||"};
        // The count is 1, so nodes 2 and 3 bound no block in use. Each keeps the one text it was
        // given, with no partner derived from it, and end node 1 is not disturbed.
        QTest::newRow("nodes above the count take texts without coupling")
            << oneBlock + "points 2 5" + "start 3 R0" + "delta 3 2"
            << QStringList{"2=10000|5|", "3=R0||2", "1=R500||"};
        // The block shrinks to 10500 - 9600 = 900 eV, which gives a step of 9. The typed form also
        // switches this one node to absolute display.
        QTest::newRow("typed absolute start stays as typed, shows absolute")
            << oneBlock + "start 0 9600" << QStringList{"0=9600|100|9"};
        QTest::newRow("typed absolute start redisplayed")
            << oneBlock + "start 0 9600" + "show" << QStringList{"0=9600|100|9"};
        // The break turns into a blank that stays in the text, and "50 " still counts as 50: 1000
        // / 50 = 20.
        QTest::newRow("line breaks of a row's text become blanks") << oneBlock + "setpoints 0 50\\n"
                                                                   << QStringList{"0=R-500|50 |20"};

        // Units keep the point counts and recompute the steps.
        QTest::newRow("keV") << oneBlock + "unit 1" << QStringList{"0=R-0.5|100|0.01", "1=R0.5||"};
        // Wavelength falls as energy rises, so the lower energy has the positive offset and the
        // step is negative. In numbers, 9500 eV is 1.3051 A, the edge 1.2398 A and 10500 eV 1.1808
        // A.
        QTest::newRow("A") << oneBlock + "unit 2"
                           << QStringList{"0=R0.0652549|100|-0.00124295", "1=R-0.0590401||"};
        // The span is 0.124295 A. Divided by 0.002 it gives 62.1, cut to 62 points, and the
        // recomputed step takes the sign of the span although the typed one was positive.
        QTest::newRow("step typed in A")
            << oneBlock + "unit 2" + "delta 0 0.002" << QStringList{"0=R0.0652549|62|-0.00200476"};
        // Bragg angles also fall with rising energy, from 12.0119 to 10.8532 degrees here, hence
        // the negative step.
        QTest::newRow("deg") << oneBlock + "unit 3" + "rel 0"
                             << QStringList{"0=12.0119|100|-0.0115863", "1=10.8532||"};
        // A smaller lattice spacing needs a larger angle for the same wavelength. The energies are
        // untouched, and only the shown angles and the step change.
        QTest::newRow("deg of another crystal")
            << oneBlock + "unit 3" + "rel 0" + "spacing 1.92015"
            << QStringList{"0=19.8673|100|-0.0196006", "1=17.9072||"};
        // At 500 and 1500 eV the wavelength is longer than twice the lattice spacing, so no Bragg
        // angle exists. Such a node shows -1, and the step of the block becomes 0.
        QTest::newRow("deg out of reach")
            << QStringList{"edge 1000", "def 1 R-500,R+500 100 -", "unit 3", "rel 0"}
            << QStringList{"0=-1|100|0", "1=-1||"};
        // The offset is read in the unit in use when it is typed: -0.25 keV becomes -250 eV, and
        // 750 eV over 100 points gives 7.5.
        QTest::newRow("relative typed in keV")
            << oneBlock + "unit 1" + "start 0 R-0.25" + "unit 0" << QStringList{"0=R-250|100|7.5"};
        // The edge lies near 11.4 degrees, so 20 degrees less is negative and belongs to no
        // energy. The node falls back to the edge, which leaves 500 eV for 100 points.
        QTest::newRow("relative angle out of reach puts the node on the edge")
            << oneBlock + "unit 3" + "start 0 R-20" + "unit 0" << QStringList{"0=R0|100|5"};
        // The offset is added to the edge's wavelength and not to its energy: 1.23984 - 0.05 =
        // 1.18984 A is 10420.224 eV. The span of 920.224 eV then gives the step.
        QTest::newRow("relative typed in A") << oneBlock + "unit 2" + "start 1 R-0.05" + "unit 0"
                                             << QStringList{"0=R-500|100|9.20224", "1=R420.224||"};

        // Relative and absolute display; edges.
        QTest::newRow("absolute") << oneBlock + "rel 0"
                                  << QStringList{"0=9500|100|10", "1=10500||"};
        QTest::newRow("absolute and back")
            << oneBlock + "rel 0" + "rel 1" << QStringList{"0=R-500|100|10", "5=R0||"};
        QTest::newRow("new edge keeps the distances")
            << oneBlock + "edge 7112" + "rel 0" << QStringList{"0=6612|100|10", "1=7612||"};
        QTest::newRow("edge that is no number moves nothing")
            << oneBlock + "edge nan" + "rel 0" << QStringList{"0=9500|100|10"};
        QTest::newRow("untouched nodes sit on the edge")
            << oneBlock + "edge 7112" << QStringList{"5=7112||", "10=7112||"};
        QTest::newRow("before any edge a node starts at zero")
            << QStringList{"reset 10", "defpos 0 R-300"} << QStringList{"0=R-300||", "1=||"};
        // The node waits at -300 eV relative to an edge of zero. Setting the edge to 10000 shifts
        // it to 9700, while node 1, which was not placed, appears at the edge itself.
        QTest::newRow("first edge carries a node placed before it")
            << QStringList{"reset 10", "defpos 0 R-300", "edge 10000", "rel 0"}
            << QStringList{"0=9700||", "1=10000||"};

        // Standard sets.
        QTest::newRow("XAFS quick") << QStringList{"edge 10000", "std 0 quick"}
                                    << QStringList{"0=R-300|4666|0.300043", "1=R1100||"};
        // The counts follow from the spans and the steps of the set: 260 / 6.5 = 40, 90 / 0.3 =
        // 300, 450 / 2.5 = 180 and 600 / 6 = 100.
        QTest::newRow("XAFS step") << QStringList{"edge 10000", "std 0 step"}
                                   << QStringList{"0=R-300|40|6.5", "1=R-40|300|0.3",
                                                  "2=R50|180|2.5", "3=R500|100|6", "4=R1100||"};
        QTest::newRow("XANES step")
            << QStringList{"edge 10000", "std 1 step"} << QStringList{"2=R50|45|10", "3=R500||"};
        QTest::newRow("EXAFS step")
            << QStringList{"edge 10000", "std 2 step"} << QStringList{"1=R-40|90|1"};
        // Spans from edge-relative positions fall a hair short of 600 eV here.
        QTest::newRow("XAFS step just below whole spans")
            << QStringList{"edge 7110.03", "std 0 step"} << QStringList{"3=R500|100|6"};
        // The point count of 100 is already on display, yet the step must be worked out again,
        // since the new positions span only 400 eV. The rule that a shown text is not taken again
        // does not hold for definitions.
        QTest::newRow("a definition's points set the step even when shown already")
            << oneBlock + "def 1 R-200,R+200 100 -" << QStringList{"0=R-200|100|4"};
        QTest::newRow("standard set keeps the unit")
            << QStringList{"edge 10000", "unit 1", "std 0 quick"}
            << QStringList{"0=R-0.3|4666|0.000300043", "1=R1.1||"};
        QTest::newRow("unknown standard set changes nothing")
            << oneBlock + "std 3 step" + "std -1 quick" << QStringList{"0=R-500|100|10"};
        // Nodes no edit has touched sit at the edge and show as the set shows.
        QTest::newRow("untouched node before any edge shows nothing")
            << QStringList{"reset 10"} << QStringList{"7=||"};
        QTest::newRow("untouched node shows the edge")
            << QStringList{"edge 10000"} << QStringList{"7=10000||", "10=10000||"};
        QTest::newRow("untouched node follows the unit and a relative display")
            << QStringList{"edge 10000", "unit 1", "rel 1"} << QStringList{"9=R0||"};
        // Node 3 has been edited but not moved, so its distance to the edge is zero and it travels
        // with the edge just as the untouched node 8 does.
        QTest::newRow("untouched node follows a new edge after others were edited")
            << QStringList{"edge 10000", "points 3 5", "edge 11000"}
            << QStringList{"3=11000|5|", "8=11000||"};
        QTest::newRow("start text set on an untouched node after a redisplay stays")
            << QStringList{"edge 10000", "setstart 7 9000"} << QStringList{"7=9000||", "6=10000||"};
        QTest::newRow("start text typed into an untouched node stays")
            << QStringList{"edge 10000", "unit 1", "start 9 R-0.5"}
            << QStringList{"9=R-0.5||", "8=10||"};
        // A set of 2 blocks has nodes 0 to 2, so the last two positions are dropped. Node 2 gets
        // its start and point count but no step, because no block follows it.
        QTest::newRow("definition beyond the set is cut")
            << QStringList{"reset 2", "edge 10000", "def 5 R0,R1,R2,R3,R4 1,1,1,1 -"}
            << QStringList{"0=R0|1|1", "1=R1|1|1", "2=R2|1|"};
    }
    void nodeTexts()
    {
        // The script is run once and the nodes are read from the final state. Each item is split
        // at its first equals sign into node number and texts.
        QFETCH(QStringList, script);
        QFETCH(QStringList, expected);
        const BlockSet set = run(script);
        for (const QString &item : expected) {
            const int k = item.section(QLatin1Char('='), 0, 0).toInt();
            QCOMPARE(texts(set.node(k)), item.section(QLatin1Char('='), 1));
        }
    }

    void countIsClamped_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("count");
        QTest::newRow("below zero") << 10 << -3 << 0;
        QTest::newRow("inside") << 10 << 4 << 4;
        QTest::newRow("above the maximum") << 10 << 99 << 10;
        // A negative maximum is taken as zero, so asking for one block still gives none.
        QTest::newRow("set of no blocks") << -2 << 1 << 0;
    }
    void countIsClamped()
    {
        QFETCH(int, max);
        QFETCH(int, asked);
        QFETCH(int, count);
        BlockSet set(max);
        set.setCount(asked);
        QCOMPARE(set.count(), count);
        QCOMPARE(set.maximum(), std::max(max, 0));
    }

    void reach_data()
    {
        QTest::addColumn<double>("edge");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<bool>("reached");
        QTest::newRow("10 keV") << 10000.0 << Units::InitialD << true;
        QTest::newRow("1 keV") << 1000.0 << Units::InitialD << false;
        // At 1000 eV the wavelength is about 12.4 A. A spacing of 10 A allows up to 20 A, so both
        // nodes at 900 and 1100 eV have an angle.
        QTest::newRow("1 keV with a wide crystal") << 1000.0 << 10.0 << true;
    }
    void reach()
    {
        QFETCH(double, edge);
        QFETCH(double, spacing);
        QFETCH(bool, reached);
        BlockSet set(10);
        set.setSpacing(spacing);
        set.setEdge(edge);
        set.applyDefinition(1, {"R-100", "R+100"}, {}, {});
        QCOMPARE(set.reaches(0), reached);
        QCOMPARE(set.reaches(1), reached);
        // Only angles depend on the crystal. In eV the same block can be shown whether or not the
        // crystal reaches it.
        QCOMPARE(set.showable(1, Units::UnitDeg), reached);
        QVERIFY(set.showable(1, Units::UnitEV));
        // Nodes run from 0 to 10, so both of these lie outside and must answer false without being
        // looked up.
        QVERIFY(!set.reaches(11));
        QVERIFY(!set.reaches(-1));
    }

    // Values and spans come in the displayed unit, here keV, while the stored position remains in
    // eV.
    void spansAndValues()
    {
        const BlockSet set = run(oneBlock + "unit 1");
        QCOMPARE(set.nodeValue(1), 10.5);
        QCOMPARE(set.blockSpan(0), 10.5 - 9.5);
        QCOMPARE(set.blockSpan(1), 0.0); // the end node has no block
        QCOMPARE(set.blockSpan(-1), 0.0);
        QCOMPARE(set.node(0).position, 9500.0);
        QCOMPARE(set.node(0).pointCount(), 100);
        QCOMPARE(set.node(0).stepSize(), 0.01);
        QVERIFY(set.node(1).relative);
        // Asking for a node past the end gives an empty one, so callers may look one node too far.
        QCOMPARE(set.node(11).startText, QString());
    }

    // A new edge carries the nodes along by their distance from the old one. Doing that sum for an
    // edge that has not changed could alter the last bits of a position, so setting the same value
    // again has to leave the set as it is.
    void sameEdgeAgainMovesNothing()
    {
        // 15560.83 - 7110.03 + 7110.03 is not 15560.83 in doubles.
        BlockSet set = run({"edge 7110.03", "def 1 R-300,R+500 - 7", "start 1 15560.83"});
        const BlockSet before = set;
        set.setEdge(7110.03);
        QVERIFY(set == before);
        // A change of 0.01 eV must be seen, which also proves that the comparison above can fail.
        set.setEdge(7110.04);
        QVERIFY(set != before);
    }

    void resetReplacesEverythingButTheCrystal()
    {
        BlockSet set = run(oneBlock + "unit 2" + "spacing 2" + "rel 0");
        set.reset(4);
        QCOMPARE(set.maximum(), 4);
        QCOMPARE(set.count(), 0);
        QCOMPARE(set.unit(), 0);
        // The table holds energies in keV and the set works in eV, hence the factor 1000.
        QCOMPARE(set.edge(), XrayDataBase::instance().atom("Cu").edges.at(0).energy * 1000);
        QCOMPARE(set.spacing(), 2.0);
        for (int k = 0; k <= 4; ++k)
            QVERIFY(set.node(k) == BlockNode());
    }

    // The kind is passed as an int, so the column needs no registered type for the enum.
    void standardDefinitions_data()
    {
        QTest::addColumn<int>("stdType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("nodes");
        QTest::newRow("XAFS quick") << 0 << int(BlockSet::QuickSet) << 2;
        QTest::newRow("XANES quick") << 1 << int(BlockSet::QuickSet) << 2;
        QTest::newRow("EXAFS quick") << 2 << int(BlockSet::QuickSet) << 2;
        QTest::newRow("XAFS step") << 0 << int(BlockSet::StepSet) << 5;
        QTest::newRow("XANES step") << 1 << int(BlockSet::StepSet) << 4;
        QTest::newRow("EXAFS step") << 2 << int(BlockSet::StepSet) << 5;
        QTest::newRow("unknown") << 3 << int(BlockSet::StepSet) << 0;
    }
    void standardDefinitions()
    {
        QFETCH(int, stdType);
        QFETCH(int, kind);
        QFETCH(int, nodes);
        const BlockSet::Definition d =
            BlockSet::standardDefinition(stdType, BlockSet::SetKind(kind));
        QCOMPARE(d.positions.size(), nodes);
        // n positions bound n - 1 blocks. The maximum with 0 serves the unknown type, which has no
        // positions and would otherwise ask for -1 steps.
        QCOMPARE(d.steps.size(), std::max(nodes - 1, 0));
        BlockSet set(10);
        set.setEdge(10000);
        set.applyStandard(stdType, BlockSet::SetKind(kind));
        QCOMPARE(set.count(), std::max(nodes - 1, 0));
    }

    // Commas and blanks both separate times, and a block beyond the list uses the last time: block
    // 7 of "1, 2, 5" gets 5.
    void measTimes_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("block");
        QTest::addColumn<double>("seconds");
        QTest::newRow("item") << "1, 2, 5" << 1 << 2.0;
        QTest::newRow("beyond the end") << "1, 2, 5" << 7 << 5.0;
        QTest::newRow("blanks") << "  3   4 " << 1 << 4.0;
        QTest::newRow("not a number") << "1, x" << 1 << 0.0;
        QTest::newRow("empty") << "" << 0 << 0.0;
        // Qt reads "inf" as a valid number, so the result has to be checked for being finite and
        // not just for having been parsed.
        QTest::newRow("infinite") << "inf" << 0 << 0.0;
    }
    void measTimes()
    {
        QFETCH(QString, times);
        QFETCH(int, block);
        QFETCH(double, seconds);
        QCOMPARE(BlockSet::measTimeOf(times, block), seconds);
    }
};

// No widget is created, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestBlockSet)
#include "tst_blockset.moc"
