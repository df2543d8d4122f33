/*
 * Checks how long a plan entry is expected to take: a base time worked out from its blocks and the
 * settings, times a factor learned per scan type from finished entries. Each slot ending in _data
 * fills a table, and QTest runs the slot of the same name once per row, so the column names and
 * types in the two must match. No estimator is shared between tests, so nothing learned in one
 * reaches another.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "config/configstore.h"
#include "plan/runestimator.h"

namespace
{

// The two lists are stored as given, even with different lengths, so rows can describe blocks that
// have no time of their own.
PlanEntry stepEntry(QVector<int> points, QVector<double> times, int dark = 0)
{
    PlanEntry e;
    e.scanType = 1;
    e.points = points;
    e.measTimes = times;
    e.measDark = dark;
    return e;
}

// The large point count would show up at once if quick scans were charged per point: 4666 * 0.5 s
// is 2333 s.
PlanEntry quickEntry(double time, int dark = 0)
{
    PlanEntry e;
    e.scanType = 0;
    e.points = {4666};
    e.measTimes = {time};
    e.measDark = dark;
    return e;
}

// The copper K XAFS step set: 40, 300, 180, 100 points.
const QVector<int> XafsPoints{40, 300, 180, 100};

} // namespace

// QTest keeps table cells by meta type, so this must stand at global scope and before the first
// column or fetch of a PlanEntry.
Q_DECLARE_METATYPE(PlanEntry)

class TestRunEstimator : public QObject
{
    Q_OBJECT
private slots:
    void baseEstimate_data();
    void baseEstimate();
    void unusableValuesCountAsNothing_data();
    void unusableValuesCountAsNothing();
    void settingsFromConfiguration_data();
    void settingsFromConfiguration();

    void oneFinishedEntryCorrectsTheSameScanTypeOnly();
    void factorIsTotalMeasuredOverTotalEstimated();
    void factorStaysWithinBounds_data();
    void factorStaysWithinBounds();
    void unusableSamplesAreIgnored_data();
    void unusableSamplesAreIgnored();
};

// Defaults: 0.5 s per step point, 60 s per entry, 10 s of dark.
void TestRunEstimator::baseEstimate_data()
{
    QTest::addColumn<PlanEntry>("entry");
    QTest::addColumn<double>("seconds");
    // 40*1 + 300*2 + 180*5 + 100*10 = 2540 s measuring, 620 points * 0.5 = 310 s, + 60.
    QTest::newRow("step, dark off") << stepEntry(XafsPoints, {1, 2, 5, 10}) << 2910.0;
    QTest::newRow("step, dark on") << stepEntry(XafsPoints, {1, 2, 5, 10}, 1) << 2920.0;
    // Dark choice 2 only sets the dark mode: nothing is measured.
    QTest::newRow("step, dark mode only") << stepEntry(XafsPoints, {1, 2, 5, 10}, 2) << 2910.0;
    // Fewer times than blocks: the last time serves the rest (620 * 2 + 310 + 60).
    QTest::newRow("step, one time for all blocks") << stepEntry(XafsPoints, {2}) << 1610.0;
    // A quick scan sweeps its block in its measuring time, whatever its point count.
    QTest::newRow("quick, dark off") << quickEntry(300) << 360.0;
    QTest::newRow("quick, dark on") << quickEntry(300, 1) << 370.0;
    // The times of both blocks add up, 120 + 180 + 60 = 360 s, and the 300 points add nothing.
    PlanEntry twoBlocks = quickEntry(120);
    twoBlocks.points = {100, 200};
    twoBlocks.measTimes = {120, 180};
    QTest::newRow("quick, two blocks") << twoBlocks << 360.0;
}

void TestRunEstimator::baseEstimate()
{
    QFETCH(PlanEntry, entry);
    QFETCH(double, seconds);
    const RunEstimator estimator;
    QCOMPARE(estimator.baseSec(entry), seconds);
    QCOMPARE(estimator.estimateSec(entry), seconds); // nothing learned yet
}

void TestRunEstimator::unusableValuesCountAsNothing_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<PlanEntry>("entry");
    QTest::addColumn<double>("seconds");
    // The negative block must drop out of both measuring time and point overhead, leaving 10 * 1 +
    // 10 * 0.5 = 15 s.
    QTest::newRow("negative points") << stepEntry({-40, 10}, {1}) << 60.0 + 15;
    // Only the time is dropped here; the 10 points still cost their 5 s of overhead.
    QTest::newRow("negative time") << stepEntry({10}, {-5}) << 60.0 + 5;
    QTest::newRow("time not a number") << stepEntry({10}, {nan}) << 60.0 + 5;
    QTest::newRow("no times") << stepEntry({10}, {}) << 60.0 + 5;
    QTest::newRow("no blocks") << stepEntry({}, {}) << 60.0;
    QTest::newRow("quick without blocks") << PlanEntry() << 60.0;
    QTest::newRow("infinite time") << stepEntry({10}, {inf}) << 60.0 + 5;
    // The points sum to 4e9, too many for a 32-bit int, and 2e9 * 1e300 overflows a double to
    // infinity, so the result has to be capped.
    QTest::newRow("huge step scan")
        << stepEntry({2000000000, 2000000000}, {1e300, 1e300}) << MaxEntryEstimateSec;
}

void TestRunEstimator::unusableValuesCountAsNothing()
{
    QFETCH(PlanEntry, entry);
    QFETCH(double, seconds);
    const double estimate = RunEstimator().estimateSec(entry);
    // QCOMPARE accepts two equal infinities, so finiteness needs a check of its own.
    QVERIFY(std::isfinite(estimate));
    QCOMPARE(estimate, seconds);
}

void TestRunEstimator::settingsFromConfiguration_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("entryOverhead");
    QTest::newRow("not set") << QString() << 60.0;
    QTest::newRow("a number") << "120" << 120.0;
    // Zero is a valid overhead, so only values below it fall back to the default.
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("decimal point") << "12.5" << 12.5;
    QTest::newRow("negative keeps the default") << "-5" << 60.0;
    QTest::newRow("text keeps the default") << "soon" << 60.0;
    QTest::newRow("infinite keeps the default") << "inf" << 60.0;
}

void TestRunEstimator::settingsFromConfiguration()
{
    QFETCH(QString, value);
    QFETCH(double, entryOverhead);
    ConfigStore config;
    // A null string marks the row that leaves the key out of the store.
    if (!value.isNull())
        config.set(QStringLiteral("EST_ENTRY_OVERHEAD_SEC"), value, QLatin1Char(' ') + value);
    config.set(QStringLiteral("est_point_overhead_sec"), QStringLiteral("2"), QStringLiteral(" 2"));
    config.set(QStringLiteral("EST_DARK_SEC"), QStringLiteral("30"), QStringLiteral(" 30"));
    const EstimateSettings s = EstimateSettings::fromConfig(config);
    QCOMPARE(s.entryOverheadSec, entryOverhead);
    QCOMPARE(s.pointOverheadSec, 2.0); // keys are case-insensitive
    QCOMPARE(s.darkSec, 30.0);
    // 10 points of 1 s with 2 s overhead each, the entry overhead, 30 s of dark.
    QCOMPARE(baseEstimateSec(stepEntry({10}, {1}, 1), s), 30.0 + entryOverhead + 30.0);
}

void TestRunEstimator::oneFinishedEntryCorrectsTheSameScanTypeOnly()
{
    RunEstimator estimator;
    const PlanEntry step = stepEntry(XafsPoints, {1, 2, 5, 10});
    const PlanEntry otherStep = stepEntry({100}, {3}); // 100*3 + 50 + 60 = 410 s
    const PlanEntry quick = quickEntry(300);

    // The first step entry, estimated at 2910 s, took 3492 s: 1.2 times its estimate.
    estimator.learn(1, estimator.baseSec(step), 3492);
    QCOMPARE(estimator.factor(1), 1.2);
    QCOMPARE(estimator.estimateSec(step), 3492.0);
    // The factor learned from another step entry applies here: 410 * 1.2 = 492 s.
    QCOMPARE(estimator.estimateSec(otherStep), 492.0);
    // The base stays uncorrected after learning. Samples are measured against it, so a correction
    // is not counted twice.
    QCOMPARE(estimator.baseSec(otherStep), 410.0);
    QCOMPARE(estimator.factor(0), 1.0);
    QCOMPARE(estimator.estimateSec(quick), 360.0);
    QCOMPARE(estimator.sampleCount(1), 1);
    QCOMPARE(estimator.sampleCount(0), 0);

    estimator.forget();
    QCOMPARE(estimator.estimateSec(step), 2910.0);
}

void TestRunEstimator::factorIsTotalMeasuredOverTotalEstimated()
{
    RunEstimator estimator;
    estimator.learn(1, 2910, 3492);
    estimator.learn(1, 2910, 2910);
    // (3492 + 2910) / (2910 + 2910): a long entry weighs more than a short one.
    QCOMPARE(estimator.factor(1), 1.1);
    // This entry took ten times its estimate but is short, so the factor only rises to 8202 / 6000
    // = 1.367. Averaging the three ratios would give about 4.07.
    estimator.learn(1, 180, 1800);
    QCOMPARE(estimator.factor(1), (3492.0 + 2910 + 1800) / (2910.0 + 2910 + 180));
}

void TestRunEstimator::factorStaysWithinBounds_data()
{
    QTest::addColumn<double>("measured");
    QTest::addColumn<double>("factor");
    // The raw ratio is 0.5 / 360, about 0.0014, so the lower bound applies.
    QTest::newRow("ended at once") << 0.5 << RunEstimator::MinFactor;
    QTest::newRow("a hundred times longer") << 36000.0 << RunEstimator::MaxFactor;
}

void TestRunEstimator::factorStaysWithinBounds()
{
    QFETCH(double, measured);
    QFETCH(double, factor);
    RunEstimator estimator;
    estimator.learn(0, 360, measured);
    QCOMPARE(estimator.factor(0), factor);
}

void TestRunEstimator::unusableSamplesAreIgnored_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("measured");
    QTest::newRow("no time measured") << 360.0 << 0.0;
    QTest::newRow("negative time") << 360.0 << -10.0;
    // Comparisons with NaN are false, so a plain "<= 0" test would let it through, and once added
    // to a running total it would stay there.
    QTest::newRow("measured not a number") << 360.0 << nan;
    QTest::newRow("nothing estimated") << 0.0 << 400.0;
    QTest::newRow("estimate not a number") << nan << 400.0;
}

void TestRunEstimator::unusableSamplesAreIgnored()
{
    QFETCH(double, base);
    QFETCH(double, measured);
    RunEstimator estimator;
    // A good sample first sets the factor to 2, so a bad one that slipped in would show: 0 s
    // measured against 360 would pull it to 720 / 720 = 1.
    estimator.learn(0, 360, 720);
    estimator.learn(0, base, measured);
    QCOMPARE(estimator.sampleCount(0), 1);
    QCOMPARE(estimator.factor(0), 2.0);
}

// No application object is created, so tests added here cannot rely on an event loop. The moc
// include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestRunEstimator)
#include "tst_runestimator.moc"
