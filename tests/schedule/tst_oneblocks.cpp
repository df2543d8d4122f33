// Block sets: standard sets, the coupling of points and steps, units, edge changes,
// counts and measuring times.
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "xray/units.h"
#include "xray/xraydatabase.h"

namespace
{

// A successful load is remembered, and a failed one is tried again at the next call. QVERIFY here
// leaves only this helper, but it still marks the running test as failed.
void loadDatabaseOnce()
{
    static bool loaded = false;
    if (!loaded)
        loaded = XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
    QVERIFY(loaded);
}

// The table holds energies in keV, hence the factor 1000. The element must have at least one edge,
// since at(0) asserts on an empty list.
double kEdgeEV(const char *symbol)
{
    return XrayDataBase::instance().atom(QString::fromLatin1(symbol)).edges.at(0).energy * 1000;
}

// As the operator types: the text changes by an edit, then editing finishes.
void type(QLineEdit *field, const QString &text)
{
    // setText() resets the modified flag, so it has to be raised after the text is in.
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
}

// Runs over the blocks, not the nodes: the node at index count() only ends the last block, and its
// points are left out.
QList<int> pointCounts(const OneBlocks &set)
{
    QList<int> counts;
    for (int k = 0; k < set.count(); ++k)
        counts << set.node(k)->pointCount();
    return counts;
}

// Texts are compared rather than numbers, so the rounding to six digits is checked along with the
// value.
QStringList deltaTexts(const OneBlocks &set)
{
    QStringList texts;
    for (int k = 0; k < set.count(); ++k)
        texts << set.node(k)->Delta->text();
    return texts;
}

} // namespace

class TestOneBlocks : public QObject
{
    Q_OBJECT

    // A set of max 10 around the given edge, in eV.
    void build(OneBlocks &set, double edgeEV)
    {
        // The nodes have to be built first: building starts them afresh at position 0, and
        // setEdge() then moves them to the edge.
        set.buildNodes(10);
        set.setEdge(edgeEV);
    }

    // Absolute nodes at the given eV positions, with count = positions - 1.
    void placeNodes(OneBlocks &set, const QList<double> &positions)
    {
        QStringList texts;
        // 17 digits bring each double back exactly. With the default six, 8984.36029 would be
        // placed at 8984.36.
        for (double p : positions)
            texts << QString::number(p, 'g', 17);
        // Each block needs a start and the last one an end as well, so n positions make n - 1
        // blocks. No points or steps are given, and tests type what they need.
        set.applyDefinition(positions.size() - 1, texts, {}, {});
    }

private slots:
    void initTestCase() { loadDatabaseOnce(); }
    // The spacing is shared by the whole program, so a value left by one row would shift the
    // angles of the next.
    void init() { Units::instance().setD(Units::InitialD); }
    void cleanup() { Units::instance().setD(Units::InitialD); }

    void newSetStartsAroundCopper()
    {
        OneBlocks set;
        set.buildNodes(10);
        QCOMPARE(set.maximum(), 10);
        QCOMPARE(set.unit(), 0);
        QCOMPARE(set.edge(), kEdgeEV("Cu"));
        // Ten blocks need eleven nodes, so index 10 is still valid. An index outside 0 to 10 gives
        // null instead of failing.
        QVERIFY(set.node(10));
        QVERIFY(!set.node(11));
        QVERIFY(!set.node(-1));
        // The captions serve as the heading of the whole column, so only the first node shows
        // them.
        QVERIFY(!set.node(0)->Rem01->isHidden());
        QVERIFY(set.node(1)->Rem01->isHidden());
    }

    void standardSetsAroundCopper_data()
    {
        QTest::addColumn<int>("stdType");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("points");
        QTest::addColumn<QStringList>("deltas");
        QTest::addColumn<QString>("endText");
        // The blocks join up: from R-300, 40 steps of 6.5 reach R-40, 300 of 0.3 reach R50, 180 of
        // 2.5 reach R500 and 100 of 6 reach R1100.
        QTest::newRow("XAFS step") << 0 << int(OneBlocks::StepSet) << QList<int>{40, 300, 180, 100}
                                   << QStringList{"6.5", "0.3", "2.5", "6"} << "R1100";
        QTest::newRow("XANES step") << 1 << int(OneBlocks::StepSet) << QList<int>{40, 300, 45}
                                    << QStringList{"6.5", "0.3", "10"} << "R500";
        QTest::newRow("EXAFS step") << 2 << int(OneBlocks::StepSet) << QList<int>{40, 90, 180, 100}
                                    << QStringList{"6.5", "1", "2.5", "6"} << "R1100";
        // A quick scan is one block over the whole range. 1400 / 0.3 = 4666.67 is cut to 4666
        // points, and the step is then spread to fill the range: 1400 / 4666 = 0.300043.
        QTest::newRow("XAFS quick") << 0 << int(OneBlocks::QuickSet) << QList<int>{4666}
                                    << QStringList{"0.300043"} << "R1100";
        // The same sum over 800 eV: 2666 points and a step of 800 / 2666 = 0.300075.
        QTest::newRow("XANES quick") << 1 << int(OneBlocks::QuickSet) << QList<int>{2666}
                                     << QStringList{"0.300075"} << "R500";
        QTest::newRow("EXAFS quick") << 2 << int(OneBlocks::QuickSet) << QList<int>{4666}
                                     << QStringList{"0.300043"} << "R1100";
    }
    void standardSetsAroundCopper()
    {
        QFETCH(int, stdType);
        QFETCH(int, kind);
        QFETCH(QList<int>, points);
        QFETCH(QStringList, deltas);
        QFETCH(QString, endText);
        OneBlocks set;
        build(set, kEdgeEV("Cu"));
        set.applyStandard(stdType, OneBlocks::SetKind(kind));
        QCOMPARE(set.count(), points.size());
        QCOMPARE(pointCounts(set), points);
        QCOMPARE(deltaTexts(set), deltas);
        QCOMPARE(set.node(0)->StartPos->text(), QStringLiteral("R-300"));
        // The node after the last block holds the end of the range.
        QCOMPARE(set.node(set.count())->StartPos->text(), endText);
        QVERIFY(set.node(0)->isRelative());
        QCOMPARE(set.node(0)->nodePosition(), kEdgeEV("Cu") - 300);
    }

    void standardSetKeepsUnitAndIgnoresUnknownIndex()
    {
        OneBlocks set;
        build(set, kEdgeEV("Cu"));
        set.setUnit(1);
        set.applyStandard(0, OneBlocks::StepSet);
        QCOMPARE(set.unit(), 1);
        QCOMPARE(pointCounts(set), (QList<int>{40, 300, 180, 100}));
        // The 6.5 eV of the standard set appear as 0.0065 keV; the set is converted to the unit in
        // use instead of switching the unit back to eV.
        QCOMPARE(set.node(0)->Delta->text(), QStringLiteral("0.0065"));
        // Standard sets are numbered 0 to 2. Any other index leaves the four blocks as they are,
        // rather than clearing them.
        set.applyStandard(3, OneBlocks::StepSet);
        set.applyStandard(-1, OneBlocks::QuickSet);
        QCOMPARE(set.count(), 4);
        QCOMPARE(pointCounts(set), (QList<int>{40, 300, 180, 100}));
    }

    // Spans from edge-relative positions can fall a hair short of 600 eV for iron
    // (7110.03 eV gives 599.9999999999991).
    void ironLastXafsBlockIsHundredStepsOfSix_data()
    {
        QTest::addColumn<double>("edge");
        QTest::newRow("table") << kEdgeEV("Fe");
        QTest::newRow("7110.03 eV") << 7110.03;
        // Multiplied like the energies of the table, so that it carries the same kind of rounding
        // error.
        QTest::newRow("7110.12 eV") << 7.11012 * 1000;
    }
    void ironLastXafsBlockIsHundredStepsOfSix()
    {
        QFETCH(double, edge);
        OneBlocks set;
        build(set, edge);
        set.applyStandard(0, OneBlocks::StepSet);
        // Cutting 599.9999999999991 / 6 straight down would give 99 points, so the count has to
        // allow for a quotient a hair below a whole number.
        QCOMPARE(pointCounts(set), (QList<int>{40, 300, 180, 100}));
        QCOMPARE(set.node(3)->Delta->text(), QStringLiteral("6"));
    }

    void typedPointsSetTheStep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("delta");
        // The block is 200 eV long, and 200 / 30 = 6.66667.
        QTest::newRow("30 points") << "30" << 30 << "6.66667";
        QTest::newRow("1 point") << "1" << 1 << "200";
        // Without a usable count there is nothing to divide by, so the step stays at 10 while the
        // field keeps what was typed and reads as 0.
        QTest::newRow("zero changes nothing") << "0" << 0 << "10";
        QTest::newRow("junk changes nothing") << "abc" << 0 << "10";
        QTest::newRow("negative changes nothing") << "-5" << 0 << "10";
    }
    void typedPointsSetTheStep()
    {
        QFETCH(QString, typed);
        QFETCH(int, points);
        QFETCH(QString, delta);
        OneBlocks set;
        build(set, 9000);
        placeNodes(set, {9000, 9200});
        // A typed step fixes the count first: 200 / 10 = 20 points. The typed points then have a
        // known state to change.
        type(set.node(0)->Delta, "10");
        QCOMPARE(set.node(0)->pointCount(), 20);
        type(set.node(0)->Points, typed);
        QCOMPARE(set.node(0)->pointCount(), points);
        QCOMPARE(set.node(0)->Delta->text(), delta);
    }

    void typedStepSetsThePoints_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("delta");
        // 200 / 7 = 28.57 is cut to 28 points, and the step is widened to 200 / 28 = 7.14286 so
        // that they fill the block exactly.
        QTest::newRow("7 eV") << "7" << 28 << "7.14286";
        QTest::newRow("exact") << "8" << 25 << "8";
        // The sign is ignored on input, since the direction follows from the positions of the two
        // nodes.
        QTest::newRow("other sign names the same spacing") << "-7" << 28 << "7.14286";
        // An unusable step leaves the 30 points alone, and its text stays in the field as typed.
        QTest::newRow("zero changes nothing") << "0" << 30 << "0";
        QTest::newRow("junk changes nothing") << "x7" << 30 << "x7";
        QTest::newRow("nan changes nothing") << "nan" << 30 << "nan";
        // 200 / 500 is less than one step, so the count becomes 0. No step can be worked out from
        // 0 points, and the typed one stays.
        QTest::newRow("step beyond the block") << "500" << 0 << "500";
        // 200 / 1e-300 is far beyond any int, so the count is limited before it is converted. The
        // step shown is 200 divided by that limit.
        QTest::newRow("tiny step is capped") << "1e-300" << OneBlocks::MaxPoints << "0.0002";
    }
    void typedStepSetsThePoints()
    {
        QFETCH(QString, typed);
        QFETCH(int, points);
        QFETCH(QString, delta);
        OneBlocks set;
        build(set, 9000);
        placeNodes(set, {9000, 9200});
        type(set.node(0)->Points, "30");
        QCOMPARE(set.node(0)->Delta->text(), QStringLiteral("6.66667"));
        type(set.node(0)->Delta, typed);
        QCOMPARE(set.node(0)->pointCount(), points);
        QCOMPARE(set.node(0)->Delta->text(), delta);
    }

    // 1400 / 4666 shows as 0.300043, which would give 4665 points if it were taken back.
    void stepComputedFromPointsKeepsThePoints()
    {
        OneBlocks set;
        build(set, 9000);
        placeNodes(set, {8700, 10100});
        type(set.node(0)->Points, "4666");
        QCOMPARE(set.node(0)->Delta->text(), QStringLiteral("0.300043"));
        QCOMPARE(set.node(0)->pointCount(), 4666);
        // Each change of unit rewrites the step from the span and the points. Going there and back
        // must not work out the points from a rounded step.
        set.setUnit(1);
        set.setUnit(0);
        QCOMPARE(set.node(0)->pointCount(), 4666);
    }

    void newPositionKeepsPointsOfBothBlocks()
    {
        OneBlocks set;
        build(set, 9000);
        placeNodes(set, {8700, 8900, 9100, 9300});
        for (int k = 0; k < 3; ++k)
            type(set.node(k)->Points, "20");
        // Moving node 1 resizes the blocks on both sides of it. With 20 points each, 100 eV gives
        // a step of 5 and 300 eV gives 15, while the third block keeps its 10.
        type(set.node(1)->StartPos, "8800");
        QCOMPARE(set.node(1)->nodePosition(), 8800.0);
        QCOMPARE(pointCounts(set), (QList<int>{20, 20, 20}));
        QCOMPARE(deltaTexts(set), (QStringList{"5", "15", "10"}));
        QCOMPARE(set.node(1)->StartPos->text(), QStringLiteral("8800"));
    }

    void endNodeMovesTheLastBlocksStep()
    {
        OneBlocks set;
        build(set, 9000);
        placeNodes(set, {8700, 8900, 9100});
        type(set.node(0)->Points, "20");
        type(set.node(1)->Points, "20");
        // The end node starts no block, so only the block before it changes: 9300 - 8900 = 400 eV
        // over 20 points is a step of 20.
        type(set.node(2)->StartPos, "9300");
        QCOMPARE(deltaTexts(set), (QStringList{"10", "20"}));
        QCOMPARE(pointCounts(set), (QList<int>{20, 20}));
    }

    void hiddenNodesIgnoreEditsAndKeepTheirTexts()
    {
        OneBlocks set;
        build(set, 9000);
        placeNodes(set, {8700, 8900, 9100, 9300});
        for (int k = 0; k < 3; ++k)
            type(set.node(k)->Points, "20");
        // One block uses nodes 0 and 1, so nodes 2 and 3 are now out of use though they keep their
        // texts.
        set.setCount(1);
        type(set.node(2)->Points, "50");
        type(set.node(2)->StartPos, "9200");
        // Taken as an edit, 50 points over 200 eV would have made this step 4.
        QCOMPARE(set.node(2)->Delta->text(), QStringLiteral("10"));
        // Had the hidden node moved to 9200, the block from 8900 would be 300 eV long and its step
        // 15.
        QCOMPARE(set.node(1)->Delta->text(), QStringLiteral("10"));
        set.setCount(3);
        QCOMPARE(set.node(2)->Points->text(), QStringLiteral("50"));
        QCOMPARE(set.node(3)->nodePosition(), 9300.0);
    }

    void unitChangeKeepsPointCounts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("firstDelta");
        QTest::addColumn<bool>("negativeSteps");
        QTest::newRow("keV") << 1 << "0.0065" << false;
        // The exact step in this unit is not fixed here; an empty text leaves it to the general
        // check of span over points.
        QTest::newRow("A") << 2 << "" << true;
        QTest::newRow("deg") << 3 << "" << true;
        QTest::newRow("eV again") << 0 << "6.5" << false;
    }
    void unitChangeKeepsPointCounts()
    {
        QFETCH(int, unit);
        QFETCH(QString, firstDelta);
        QFETCH(bool, negativeSteps);
        OneBlocks set;
        build(set, kEdgeEV("Cu"));
        set.applyStandard(0, OneBlocks::StepSet);
        set.setUnit(unit);
        QCOMPARE(set.unit(), unit);
        QCOMPARE(pointCounts(set), (QList<int>{40, 300, 180, 100}));
        for (int k = 0; k < set.count(); ++k) {
            QCOMPARE(set.node(k)->unit(), unit);
            // Positions rise in energy, so they fall in wavelength and in angle. The span is
            // negative there, and the step takes its sign, so that span / step stays a positive
            // count.
            QCOMPARE(set.blockSpan(k) < 0, negativeSteps);
            QCOMPARE(set.node(k)->stepSize() < 0, negativeSteps);
            QCOMPARE(set.node(k)->Delta->text(),
                     Units::sixDigits(set.blockSpan(k) / set.node(k)->pointCount()));
        }
        if (!firstDelta.isEmpty())
            QCOMPARE(set.node(0)->Delta->text(), firstDelta);
    }

    void positionsShowInTheSetsUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("d");
        QTest::addColumn<QString>("text");
        QTest::newRow("eV") << 0 << Units::InitialD << "8984.36";
        QTest::newRow("keV") << 1 << Units::InitialD << "8.98436";
        QTest::newRow("A") << 2 << Units::InitialD << "1.38";
        QTest::newRow("deg") << 3 << Units::InitialD << "12.7125";
        // The Bragg angle needs wavelength / (2 d) to be at most 1. Here it is 1.38 / 1.0, no
        // angle exists, and -1 is shown.
        QTest::newRow("deg out of reach") << 3 << 0.5 << "-1";
        QTest::newRow("unknown unit") << 7 << Units::InitialD << "0";
    }
    void positionsShowInTheSetsUnit()
    {
        QFETCH(int, unit);
        QFETCH(double, d);
        QFETCH(QString, text);
        OneBlocks set;
        build(set, 9000);
        // The spacing is in place before the nodes are shown in their unit, so the angle is worked
        // out from the spacing of the row.
        set.setSpacing(d);
        placeNodes(set, {8984.36029, 9500});
        set.setUnit(unit);
        QCOMPARE(set.node(0)->StartPos->text(), text);
    }

    void crystalChangeRedisplaysWithoutRecount()
    {
        OneBlocks set;
        build(set, kEdgeEV("Cu"));
        set.applyStandard(0, OneBlocks::StepSet);
        // Of the units only the angle depends on the crystal, so the change below would not show
        // in any other.
        set.setUnit(3);
        const QString before = set.node(1)->StartPos->text();
        const QStringList deltas = deltaTexts(set);
        set.setSpacing(2.0);
        QVERIFY(set.node(1)->StartPos->text() != before);
        QCOMPARE(pointCounts(set), (QList<int>{40, 300, 180, 100}));
        // The steps shown are those of the new spans in degrees, so that the counts read back.
        QVERIFY(deltaTexts(set) != deltas);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(set.node(k)->Delta->text(),
                     Units::sixDigits(set.blockSpan(k) / set.node(k)->pointCount()));
    }

    void edgeChangeKeepsDistances()
    {
        OneBlocks set;
        build(set, kEdgeEV("Cu"));
        set.applyStandard(0, OneBlocks::StepSet);
        // Typed without an R, this node is absolute while the others stay relative, so the edge
        // change is checked on both kinds.
        type(set.node(4)->StartPos, "10000"); // absolute, 1015.64 eV above copper
        const double copper = kEdgeEV("Cu");
        const double iron = kEdgeEV("Fe");
        set.setEdge(iron);
        QCOMPARE(set.edge(), iron);
        QCOMPARE(set.node(0)->StartPos->text(), QStringLiteral("R-300"));
        QCOMPARE(set.node(0)->nodePosition(), iron - 300);
        QCOMPARE(set.node(0)->edge(), iron);
        // An absolute node moves with the edge too and keeps its 1015.64 eV above it. Its new
        // place comes from several additions, hence the tolerance.
        QVERIFY(qAbs(set.node(4)->nodePosition() - (10000 - copper + iron)) < 1e-9);
        QCOMPARE(set.node(4)->StartPos->text(), Units::sixDigits(10000 - copper + iron));
        QCOMPARE(pointCounts(set).mid(0, 3), (QList<int>{40, 300, 180}));
        // Neither value is a finite number, and both are refused; one NaN would spread into every
        // position and could not be undone by a later edge.
        set.setEdge(qQNaN());
        set.setEdge(qInf());
        QCOMPARE(set.edge(), iron);
        QCOMPARE(set.node(0)->nodePosition(), iron - 300);
    }

    // An element without the edge gives -1000 eV; nodes keep their offsets and come
    // back once a real edge is set.
    void missingEdgeAndBack()
    {
        OneBlocks set;
        build(set, kEdgeEV("Cu"));
        set.applyStandard(0, OneBlocks::StepSet);
        // Unlike NaN this is a finite number and is accepted. The offsets survive it: -1000 - 40 =
        // -1040.
        set.setEdge(-1000);
        QCOMPARE(set.node(1)->nodePosition(), -1040.0);
        set.setEdge(kEdgeEV("Fe"));
        QCOMPARE(set.node(1)->nodePosition(), kEdgeEV("Fe") - 40);
        QCOMPARE(set.node(1)->StartPos->text(), QStringLiteral("R-40"));
        QCOMPARE(pointCounts(set), (QList<int>{40, 300, 180, 100}));
    }

    void countIsClampedAndShowsItsNodes_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("ten") << 10 << 10;
        QTest::newRow("eleven") << 11 << 10;
        // An empty set is allowed here, whereas applyDefinition() raises its count to at least 1.
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -3 << 0;
    }
    void countIsClampedAndShowsItsNodes()
    {
        QFETCH(int, requested);
        QFETCH(int, count);
        OneBlocks set;
        build(set, 9000);
        set.setCount(requested);
        QCOMPARE(set.count(), count);
        for (int i = 0; i <= set.maximum(); ++i) {
            OneBlock *node = set.node(i);
            // A set shows one node more than it has blocks: with a count of 1 both node 0 and node
            // 1 are visible. With a count of 0 node 0 still shows, but its points are disabled.
            QCOMPARE(node->isHidden(), i > count);
            // The last visible node only gives the end position, and no block starts there that
            // could take points.
            if (i <= count)
                QCOMPARE(node->Points->isEnabled(), i < count);
            QCOMPARE(node->Rem01->isHidden(), i != 0);
        }
    }

    void definitionBeyondTheSetIsCut()
    {
        OneBlocks set;
        set.buildNodes(2);
        set.setEdge(9000);
        // Both the count and the lists are longer than the set. What lies beyond its two blocks
        // and three nodes is dropped, so node 2 at R100 becomes the end.
        set.applyDefinition(99, {"R-100", "R0", "R100", "R200", "R300"}, {10, 20, 30, 40}, {});
        QCOMPARE(set.count(), 2);
        QCOMPARE(pointCounts(set), (QList<int>{10, 20}));
        QCOMPARE(set.node(2)->nodePosition(), 9100.0);
        set.applyDefinition(-4, {}, {}, {});
        QCOMPARE(set.count(), 1);
    }

    void definitionTakesPositionsInEvWhateverTheUnit()
    {
        OneBlocks set;
        build(set, 9000);
        set.setUnit(1);
        set.applyDefinition(2, {"8700", "8900", "9100"}, {20, 50}, {});
        QCOMPARE(set.unit(), 1);
        QCOMPARE(set.node(1)->nodePosition(), 8900.0);
        QCOMPARE(pointCounts(set), (QList<int>{20, 50}));
        // The spans are 200 eV each, or 0.2 keV: over 20 points that is 0.01, over 50 points
        // 0.004.
        QCOMPARE(deltaTexts(set), (QStringList{"0.01", "0.004"}));
        QCOMPARE(set.node(0)->StartPos->text(), QStringLiteral("8.7"));
    }

    void relativeDisplayForEveryNode()
    {
        OneBlocks set;
        build(set, 9000);
        set.setCount(1);
        type(set.node(0)->StartPos, "R-40");
        QCOMPARE(set.node(0)->nodePosition(), 8960.0);
        // Switching the form only rewrites the texts. The energy stays at 8960, so switching back
        // gives R-40 again.
        set.setRelative(false);
        QCOMPARE(set.node(0)->StartPos->text(), QStringLiteral("8960"));
        QCOMPARE(set.node(0)->nodePosition(), 8960.0);
        set.setRelative(true);
        QCOMPARE(set.node(0)->StartPos->text(), QStringLiteral("R-40"));
        // Runs to the maximum, not the count: hidden nodes take the form as well and show it once
        // the count grows.
        for (int i = 0; i <= set.maximum(); ++i)
            QVERIFY(set.node(i)->isRelative());
    }

    void measTimes_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<QList<double>>("perBlock");
        // The list may be shorter than the set; the last time then holds for the blocks after it,
        // here from the fifth on.
        QTest::newRow("list") << "1, 1, 5, 10" << QList<double>{1, 1, 5, 10, 10, 10};
        QTest::newRow("one for all") << "300" << QList<double>{300, 300, 300};
        QTest::newRow("last repeats") << "2,3" << QList<double>{2, 3, 3, 3};
        // Blanks and tabs separate items as commas do, and several in a row count as one
        // separator.
        QTest::newRow("blanks only") << "1 2\t 4" << QList<double>{1, 2, 4, 4};
        QTest::newRow("empty") << "" << QList<double>{0, 0};
        // An unreadable item counts as 0 but keeps its place, so the times after it don't slip to
        // the wrong block.
        QTest::newRow("junk item") << "1, x, 3" << QList<double>{1, 0, 3};
        QTest::newRow("commas only") << ",,," << QList<double>{0};
        QTest::newRow("infinite") << "inf" << QList<double>{0};
    }
    void measTimes()
    {
        QFETCH(QString, times);
        QFETCH(QList<double>, perBlock);
        for (int i = 0; i < perBlock.size(); ++i)
            QCOMPARE(OneBlocks::measTimeOf(times, i), perBlock.at(i));
        // A negative index reads like the first block.
        QCOMPARE(OneBlocks::measTimeOf(times, -1), perBlock.first());
    }

    // Nodes are made when first needed; one made late must look as if it had
    // followed every change of the set.
    void nodesNeverShownFollowTheSet_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<QString>("text");
        QTest::newRow("absolute") << false << "9.5";
        QTest::newRow("relative") << true << "R0";
    }
    void nodesNeverShownFollowTheSet()
    {
        QFETCH(bool, relative);
        QFETCH(QString, text);
        OneBlocks set;
        // The order is the point of the test: every change is made while node 6 is not yet in use,
        // and only the larger count brings it in.
        set.buildNodes(10);
        set.setCount(1);
        set.setEdge(9000);
        set.setRelative(relative);
        set.setEdge(9500);
        set.setUnit(1);
        // The width must reach both the nodes already made and those made later, so the set has to
        // remember it.
        set.setFieldMinimumWidth(77);
        set.setCount(6);
        OneBlock *late = set.node(6);
        QCOMPARE(late->Delta->minimumWidth(), 77);
        QCOMPARE(set.node(0)->StartPos->minimumWidth(), 77);
        QCOMPARE(late->nodePosition(), 9500.0);
        QCOMPARE(late->edge(), 9500.0);
        QCOMPARE(late->unit(), 1);
        QCOMPARE(late->isRelative(), relative);
        // The node sits on the edge, which moved from 9000 to 9500 eV: 9.5 in keV when absolute,
        // R0 when relative.
        QCOMPARE(late->StartPos->text(), text);
        QVERIFY(!late->isHidden());
        // With six blocks node 6 is the end node: visible, but without points of its own. Node 5
        // starts the last block and takes them.
        QVERIFY(!late->Points->isEnabled());
        // Asking for a node beyond the count makes it, but must not show it.
        QVERIFY(set.node(9)->isHidden());
        QVERIFY(set.node(5)->Points->isEnabled());
    }

    void nodeBeforeAnyEdgeStartsAtZero()
    {
        OneBlocks set;
        set.buildNodes(10);
        QCOMPARE(set.node(7)->nodePosition(), 0.0);
        QCOMPARE(set.node(7)->edge(), 0.0);
        QVERIFY(set.node(7)->isHidden());
        set.setEdge(9000);
        // Node 7 existed before the edge was set and node 8 is first asked for after it. Both have
        // to end up at the same place.
        QCOMPARE(set.node(7)->nodePosition(), 9000.0);
        QCOMPARE(set.node(8)->nodePosition(), 9000.0);
    }

    // A set owned elsewhere: the view shows it, and an operator's edit goes to its owner.
    void editOfAnotherSetGoesToItsOwner_data()
    {
        // The parts are numbered 0 for the start, 1 for the points and 2 for the step.
        QTest::addColumn<int>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after"); // node 0's texts once the owner took the edit
        // The block now runs from R-400 to R+1200, and 1600 / 20 = 80.
        QTest::newRow("start") << 0 << "R-400" << QStringList{"R-400", "20", "80"};
        // The block is 1500 eV long, so 40 points give 1500 / 40 = 37.5. In the next row a step of
        // 100 gives 15 points.
        QTest::newRow("points") << 1 << "40" << QStringList{"R-300", "40", "37.5"};
        QTest::newRow("step") << 2 << "100" << QStringList{"R-300", "15", "100"};
    }
    void editOfAnotherSetGoesToItsOwner()
    {
        QFETCH(int, part);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        // Declared before the view, so that it is destroyed after it: the view works on this very
        // set.
        BlockSet owned(10);
        owned.setEdge(9000);
        owned.applyDefinition(1, {"R-300", "R+1200"}, {20}, {});
        OneBlocks view;
        view.setModel(&owned);
        QVERIFY(!view.ownsModel());
        QSignalSpy edits(&view, &OneBlocks::nodeEdited);
        OneBlock *node = view.node(0);
        // Listed in the order of the part numbers, so that one number picks the field typed into
        // and is also the one expected in the signal.
        QLineEdit *fields[] = {node->StartPos, node->Points, node->Delta};
        type(fields[part], typed);
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.at(0).at(0).toInt(), 0);
        QCOMPARE(edits.at(0).at(1).toInt(), part);
        QCOMPARE(edits.at(0).at(2).toString(), typed);
        // The owner's set is left alone until the owner edits it.
        QCOMPARE(owned.node(0).pointsText, QStringLiteral("20"));
        QCOMPARE(owned.node(0).deltaText, QStringLiteral("75"));
        if (part == 0)
            owned.editStart(0, typed);
        else if (part == 1)
            owned.editPoints(0, typed);
        else
            owned.editDelta(0, typed);
        // The owner changes its set directly, and refresh() brings the view's fields in line with
        // it.
        view.refresh();
        QCOMPARE((QStringList{node->StartPos->text(), node->Points->text(), node->Delta->text()}),
                 after);
    }

    void viewOfAnotherSetFollowsItsCountAndSize()
    {
        BlockSet owned(10);
        owned.setEdge(9000);
        owned.applyStandard(0, BlockSet::StepSet);
        OneBlocks view;
        view.setModel(&owned);
        QCOMPARE(view.count(), 4);
        QCOMPARE(view.node(4)->StartPos->text(), QStringLiteral("R1100"));
        QVERIFY(!view.node(4)->isHidden());
        QVERIFY(!view.node(4)->Points->isEnabled());
        QVERIFY(view.node(5)->isHidden());
        // The count and the unit change behind the view's back, and a single refresh has to pick
        // up both. Node 1 is then the end node, and its -40 eV read R-0.04 in keV.
        owned.setCount(1);
        owned.setUnit(1);
        view.refresh();
        QVERIFY(view.node(2)->isHidden());
        QVERIFY(!view.node(1)->Points->isEnabled());
        QCOMPARE(view.node(1)->StartPos->text(), QStringLiteral("R-0.04"));
        // A reset can also shrink the set below the nodes the view has already made. Those past
        // the new maximum must no longer be handed out.
        owned.reset(2);
        view.refresh();
        QCOMPARE(view.maximum(), 2);
        QVERIFY(view.node(2));
        QVERIFY(!view.node(3));
        QCOMPARE(view.node(0)->nodePosition(), 0.0);
    }

    void ownSetAgainTakesEditsItself()
    {
        BlockSet owned(10);
        OneBlocks view;
        view.setModel(&owned);
        // Null gives the view its own set back. Only with that set does it apply edits itself.
        view.setModel(nullptr);
        QVERIFY(view.ownsModel());
        build(view, 9000);
        placeNodes(view, {9000, 9200});
        QSignalSpy edits(&view, &OneBlocks::nodeEdited);
        type(view.node(0)->Points, "20");
        // The view handles the edit itself, 200 / 20 = 10, so there is no owner to tell.
        QCOMPARE(edits.count(), 0);
        QCOMPARE(view.node(0)->Delta->text(), QStringLiteral("10"));
        QCOMPARE(view.model().node(0).deltaText, QStringLiteral("10"));
        // The set shown before must not receive edits made after it was let go.
        QCOMPARE(owned.node(0).pointsText, QString());
    }

    void setMadeBeforeItIsBuiltHasNoNodes()
    {
        OneBlocks set;
        QVERIFY(!set.node(0));
        // Before buildNodes() the maximum leaves no room for blocks, so this count is cut to 0 and
        // the standard set below has nothing to fill.
        set.setCount(3);
        set.applyStandard(0, OneBlocks::StepSet);
        QCOMPARE(set.count(), 0);
        QVERIFY(!set.node(0));
    }

    void rebuildReplacesTheNodes()
    {
        OneBlocks set;
        build(set, 9000);
        // QPointer turns null when its object is destroyed, which makes the delayed deletion
        // visible below.
        QPointer<OneBlock> old = set.node(0);
        set.buildNodes(3);
        QCOMPARE(set.maximum(), 3);
        QVERIFY(!set.node(4));
        // The old node still exists at this moment, so the new one can't have been given the same
        // address.
        QVERIFY(set.node(0) != old.data());
        QCOMPARE(set.node(0)->nodePosition(), 0.0);
        // deleteLater() takes effect only when its event is delivered. No event loop runs inside a
        // test function, so the event is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
    }
};

// Widgets need a QApplication, and this main creates one before the tests run.
QTEST_MAIN(TestOneBlocks)
#include "tst_oneblocks.moc"
