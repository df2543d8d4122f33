// The plan kept as sums answers what a plan made from scratch answers, at every position, after
// learning and after an entry is read again.
#include <QtTest>

#include <optional>

#include "config/tables.h"
#include "plan/runplan.h"
#include "plan/runtimeline.h"

namespace
{

// The three values that a plan entry takes from its edge, with the energy in eV.
struct Edge {
    const char *symbol;
    int z;
    double eV;
};
const Edge CuK{"Cu", 29, 8979.0};
const Edge ZnK{"Zn", 30, 9658.6};
const Edge PtL3{"Pt", 78, 11564.0};
// Copper stands twice so that listOf(), which moves on every second entry, gives four copper
// entries in a row, then two zinc and two platinum, then copper again. This yields both runs
// without a change and changes of element.
const Edge Edges[] = {CuK, CuK, ZnK, PtL3};

ModeTable modes(const QStringList &rests)
{
    ModeTable t;
    for (const QString &r : rests)
        t.add(r);
    return t;
}
// Copper at 8979 eV and zinc at 9658.6 eV fall in the first row and platinum at 11564 eV in the
// second, so the mirror mode changes on the way to platinum and back.
const ModeTable Mirror = modes({" 0 4000 10000", " 1 10000 40000"});
// One row covers all three edges, so going from one to another never changes the monochromator
// mode.
const ModeTable Mono = modes({" 0 4000 30000"});

// `kinds` gives each entry: 'q' quick, 's' step, 'L' a quick one of weeks, '-' unchecked quick.
QVector<PlanEntry> listOf(const QString &kinds)
{
    QVector<PlanEntry> list;
    for (int i = 0; i < kinds.size(); ++i) {
        PlanEntry e;
        // Entry numbers start at 1 while the list index starts at 0; the timeline and the plan are
        // both asked by list index.
        e.number = i + 1;
        const QChar k = kinds.at(i);
        e.exec = k != u'-';
        e.scanType = k == u's' ? 1 : 0;
        // Points of step entries and measuring times grow with the index, so a sum that picks up
        // the wrong entry gives a different figure.
        e.points = k == u's' ? QVector<int>{10 + i, 5} : QVector<int>{1000};
        e.measTimes = k == u'L' ? QVector<double>{20.0 * 24 * 3600} : QVector<double>{30.0 + i};
        const Edge &edge = Edges[(i / 2) % 4];
        e.z = edge.z;
        e.edgeEnergyEV = edge.eV;
        e.symbol = QString::fromLatin1(edge.symbol);
        list.append(e);
    }
    return list;
}

QString describe(const OperatorAction &a)
{
    return QStringLiteral("%1:%2%3%4@%5")
        .arg(a.listIndex)
        .arg(a.gases ? "g" : "")
        .arg(a.hocm ? "h" : "")
        .arg(a.mono ? "m" : "")
        .arg(a.atSec, 0, 'f', 3);
}

// Every figure of the timeline against the plan made from scratch.
void compareWithPlan(const RunTimeline &timeline, const RunPosition &position,
                     const RunEstimator &estimator, double toEnd)
{
    // The reference is worked out anew on each call from the timeline's own list, so it depends on
    // none of the sums the timeline keeps.
    const RunPlan plan =
        planRun(timeline.list(), position, estimator, Mirror, Mono, std::optional<double>(toEnd));
    QCOMPARE(timeline.hasPlanned(position), !plan.entries.isEmpty());
    // The two sides add the same times in a different order, so they may differ by rounding and
    // are compared with a tolerance.
    QVERIFY2(qAbs(timeline.remainingSec(position, estimator) - plan.remainingSec) < 1e-6,
             qPrintable(QStringLiteral("%1 against %2")
                            .arg(timeline.remainingSec(position, estimator))
                            .arg(plan.remainingSec)));
    for (const PlannedEntry &p : plan.entries) {
        QVERIFY(qAbs(timeline.startSec(p.listIndex, position, estimator) - p.startSec) < 1e-6);
        QVERIFY(qAbs(timeline.endSec(p.listIndex, position, estimator) - p.endSec) < 1e-6);
    }
    // The plan gives a position within its planned entries, which leave out some of the list; the
    // timeline gives a list index. The one is turned into the other first, with -1 for no late
    // entry.
    const int late = plan.firstLate >= 0 ? plan.entries.at(plan.firstLate).listIndex : -1;
    QCOMPARE(timeline.firstLate(position, estimator, toEnd), late);
    OperatorAction next;
    const bool hasNext = timeline.nextAction(position, estimator, &next);
    // Checked before the actions themselves, because plan.actions.first() needs a list that is not
    // empty.
    QCOMPARE(hasNext, !plan.actions.isEmpty());
    if (hasNext)
        QCOMPARE(describe(next), describe(plan.actions.first()));
}

} // namespace

class TestRunTimeline : public QObject
{
    Q_OBJECT
private slots:
    void answersAsAPlanFromScratch_data();
    void answersAsAPlanFromScratch();
    void anEntryReadAgainMovesOnlyWhatFollowsIt_data();
    void anEntryReadAgainMovesOnlyWhatFollowsIt();
};

void TestRunTimeline::answersAsAPlanFromScratch_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<double>("quickFactor"); // learned before the plan is asked; 1 none
    QTest::addColumn<double>("toEnd");

    QTest::newRow("empty") << QString() << 1.0 << 100.0;
    QTest::newRow("quick only") << "qqqqqqqq" << 1.0 << 400.0;
    QTest::newRow("quick and step") << "qsqssqsq" << 1.0 << 700.0;
    QTest::newRow("unchecked among them") << "-q-sq--sq-" << 1.0 << 500.0;
    QTest::newRow("all unchecked") << "----" << 1.0 << 0.0;
    QTest::newRow("learned factor") << "qsqssqsq" << 2.5 << 900.0;
    QTest::newRow("smallest factor") << "qsqssqsq" << 0.1 << 300.0;
    QTest::newRow("beamtime already over") << "-qsq" << 1.0 << -5.0;
    // Each 'L' entry lasts 20 days, or 1,728,000 s, before the factor of 3.9 is applied.
    QTest::newRow("weeks long entries reach the longest estimate") << "qLsLq" << 3.9 << 1e7;
    QTest::newRow("never late") << "qsqs" << 1.0 << 1e9;
}

void TestRunTimeline::answersAsAPlanFromScratch()
{
    QFETCH(QString, kinds);
    QFETCH(double, quickFactor);
    QFETCH(double, toEnd);
    RunEstimator estimator;
    // A factor of 2.5 becomes learn(0, 100, 250), and 0 is the scan type of the quick entries. At
    // 1 the estimator stays as constructed.
    if (quickFactor != 1.0)
        estimator.learn(0, 100, 100 * quickFactor);
    RunTimeline timeline(Mirror, Mono);
    timeline.reset(listOf(kinds), RunEstimator()); // the factor is read when asked, not kept
    compareWithPlan(timeline, RunPosition(), estimator, toEnd);
    // Runs from one before the list to one past its end, so positions outside the list are
    // compared as well.
    for (int current = -1; current <= kinds.size(); ++current) {
        // 25 s lies within the shortest measuring time of 30 s, and 1e8 s is far beyond even the
        // entries of weeks, so the current entry is also seen long overdue.
        for (const double elapsed : {0.0, 25.0, 1e8}) {
            RunPosition position;
            position.running = true;
            position.current = current;
            position.elapsedSec = elapsed;
            compareWithPlan(timeline, position, estimator, toEnd);
            // A failed check inside compareWithPlan() returns only from that function, so the loop
            // has to stop itself.
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestRunTimeline::anEntryReadAgainMovesOnlyWhatFollowsIt_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("change");

    // Index 3 is the '-' of the list, so its first round checks it and its second unchecks it.
    // Index 1 goes the opposite way.
    QTest::newRow("unchecked") << 3 << "exec";
    QTest::newRow("checked again") << 1 << "exec";
    QTest::newRow("step scan") << 2 << "scan";
    QTest::newRow("longer") << 4 << "time";
    QTest::newRow("weeks long") << 0 << "weeks";
    QTest::newRow("another edge") << 5 << "edge";
    QTest::newRow("top entry's edge") << 0 << "edge";
    QTest::newRow("last entry's edge") << 7 << "edge";
}

void TestRunTimeline::anEntryReadAgainMovesOnlyWhatFollowsIt()
{
    QFETCH(int, index);
    QFETCH(QString, change);
    QVector<PlanEntry> list = listOf(QStringLiteral("qsq-qsqq"));
    RunEstimator estimator;
    estimator.learn(1, 100, 150);
    RunTimeline timeline(Mirror, Mono);
    // The only full build of the sums. From here on they change through update() alone, so an
    // error left by one round would show in the next.
    timeline.reset(list, estimator);
    // Twice: the change and back again leave no trace behind.
    for (int round = 0; round < 2; ++round) {
        // Starts from the entry as the previous round left it. The "longer" row thus goes from 34
        // s to 238 s and then to 1666 s.
        PlanEntry e = list.at(index);
        if (change == u"exec")
            e.exec = !e.exec;
        else if (change == u"scan")
            e.scanType = 1 - e.scanType;
        else if (change == u"time")
            e.measTimes = {e.measTimes.first() * 7};
        else if (change == u"weeks")
            e.measTimes = {e.measTimes.first() > 1e6 ? 30.0 : 20.0 * 24 * 3600};
        else {
            // Platinum turns to copper and anything else to platinum, so the edge differs after
            // every round: the zinc entry at index 5 becomes platinum, then copper.
            const Edge &edge = e.z == PtL3.z ? CuK : PtL3;
            e.z = edge.z;
            e.edgeEnergyEV = edge.eV;
            e.symbol = QString::fromLatin1(edge.symbol);
        }
        // The local list must follow the timeline, since planRun() below works from it.
        list[index] = e;
        timeline.update(index, e, estimator);
        QCOMPARE(timeline.list().at(index).exec, e.exec);
        QCOMPARE(
            timeline.actions().size(),
            planRun(list, RunPosition(), estimator, Mirror, Mono, std::nullopt).actions.size());
        // Here -1 stands for a run that has not started; the other values make each entry the
        // current one in turn.
        for (int current = -1; current < list.size(); ++current) {
            RunPosition position;
            position.running = current >= 0;
            position.current = current;
            position.elapsedSec = 10;
            compareWithPlan(timeline, position, estimator, 600.0);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

QTEST_APPLESS_MAIN(TestRunTimeline)
#include "tst_runtimeline.moc"
