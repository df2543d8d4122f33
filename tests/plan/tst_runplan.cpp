#include <QtTest>

#include <optional>

#include "config/tables.h"
#include "plan/beamtime.h"
#include "plan/runplan.h"

namespace
{

struct Edge {
    const char *symbol;
    int z;
    int edgeIndex;
    double eV;
};
const Edge CuK{"Cu", 29, 0, 8979.0};
const Edge ZnK{"Zn", 30, 0, 9658.6};
const Edge PtL3{"Pt", 78, 3, 11564.0};
const Edge FeK{"Fe", 26, 0, 7112.0};

// A quick entry of 300 s: 360 s with the entry overhead.
PlanEntry entry(int number, const Edge &edge, bool exec = true)
{
    PlanEntry e;
    e.number = number;
    e.exec = exec;
    e.scanType = 0;
    e.points = {1000};
    e.measTimes = {300};
    e.z = edge.z;
    e.edgeIndex = edge.edgeIndex;
    e.edgeEnergyEV = edge.eV;
    e.symbol = QString::fromLatin1(edge.symbol);
    return e;
}

ModeTable modes(const QStringList &rests)
{
    ModeTable t;
    for (const QString &r : rests)
        t.add(r);
    return t;
}

// The mirror changes mode at 10 keV; one monochromator mode serves all the edges used here.
const ModeTable Mirror = modes({" 0 4000 10000", " 1 10000 40000"});
const ModeTable Mono = modes({" 0 4000 30000"});

// Entries 1 and 2 Cu K, 3 and 4 Zn K (gases), 5 Pt L3 (gases and the mirror above 10 keV).
QVector<PlanEntry> gasesAt3MirrorAt5()
{
    return {entry(1, CuK), entry(2, CuK), entry(3, ZnK), entry(4, ZnK), entry(5, PtL3)};
}

QString kinds(const OperatorAction &a)
{
    QStringList k;
    if (a.gases)
        k << "gases";
    if (a.hocm)
        k << "mirror";
    if (a.mono)
        k << "mono";
    return k.join('+');
}

// "number:kinds@seconds" for each predicted action.
QStringList actionsOf(const RunPlan &plan)
{
    QStringList out;
    for (const OperatorAction &a : plan.actions)
        out << QStringLiteral("%1:%2@%3").arg(a.number).arg(kinds(a)).arg(a.atSec);
    return out;
}

RunPosition runningAt(int current, double elapsed)
{
    RunPosition p;
    p.running = true;
    p.current = current;
    p.elapsedSec = elapsed;
    return p;
}

} // namespace

Q_DECLARE_METATYPE(PlanEntry)
Q_DECLARE_METATYPE(RunPosition)

class TestRunPlan : public QObject
{
    Q_OBJECT
private slots:
    void nextOperatorAction_data();
    void nextOperatorAction();
    void actionNamesTheModesAndEdges();
    void remainingTime_data();
    void remainingTime();
    void endOfBeamtimeNamesTheFirstLateEntry_data();
    void endOfBeamtimeNamesTheFirstLateEntry();
    void beamtimeEndText_data();
    void beamtimeEndText();
};

void TestRunPlan::nextOperatorAction_data()
{
    QTest::addColumn<QVector<PlanEntry>>("list");
    QTest::addColumn<RunPosition>("position");
    QTest::addColumn<QStringList>("actions");

    // Before the run the top entry raises every prompt, as the engine does.
    QTest::newRow("idle") << gasesAt3MirrorAt5() << RunPosition()
                          << QStringList{"1:gases+mirror+mono@0", "3:gases@720",
                                         "5:gases+mirror@1440"};
    // Entry 1 has run a minute: 300 s left of it, then entry 2 (360 s), then entry 3.
    QTest::newRow("entry 1 running") << gasesAt3MirrorAt5() << runningAt(0, 60)
                                     << QStringList{"3:gases@660", "5:gases+mirror@1380"};
    QTest::newRow("entry 3 running")
        << gasesAt3MirrorAt5() << runningAt(2, 0) << QStringList{"5:gases+mirror@720"};
    QTest::newRow("last entry running") << gasesAt3MirrorAt5() << runningAt(4, 0) << QStringList{};

    // The engine compares an entry with the one above it in the list, checked or not:
    // with entry 3 unchecked, entry 4 (Zn K below Zn K) raises nothing.
    QVector<PlanEntry> unchecked = gasesAt3MirrorAt5();
    unchecked[2].exec = false;
    QTest::newRow("entry 3 unchecked")
        << unchecked << runningAt(0, 0) << QStringList{"5:gases+mirror@1080"};
    // When the top entry is unchecked, the first one run is compared with it.
    QVector<PlanEntry> topUnchecked{entry(1, CuK, false), entry(2, CuK), entry(3, FeK)};
    QTest::newRow("top entry unchecked")
        << topUnchecked << RunPosition() << QStringList{"3:gases@360"};
    QTest::newRow("empty schedule") << QVector<PlanEntry>{} << RunPosition() << QStringList{};
}

void TestRunPlan::nextOperatorAction()
{
    QFETCH(QVector<PlanEntry>, list);
    QFETCH(RunPosition, position);
    QFETCH(QStringList, actions);
    const RunPlan plan = planRun(list, position, RunEstimator(), Mirror, Mono);
    QCOMPARE(actionsOf(plan), actions);
}

void TestRunPlan::actionNamesTheModesAndEdges()
{
    const RunPlan plan =
        planRun(gasesAt3MirrorAt5(), runningAt(2, 0), RunEstimator(), Mirror, Mono);
    QCOMPARE(plan.actions.size(), 1);
    const OperatorAction &a = plan.actions.first();
    QCOMPARE(a.listIndex, 4);
    QCOMPARE(a.oldSymbol, QStringLiteral("Zn"));
    QCOMPARE(a.oldEdgeIndex, 0);
    QCOMPARE(a.newSymbol, QStringLiteral("Pt"));
    QCOMPARE(a.newEdgeIndex, 3);
    QCOMPARE(a.oldHocm, 0);
    QCOMPARE(a.newHocm, 1);
}

void TestRunPlan::remainingTime_data()
{
    QTest::addColumn<QVector<PlanEntry>>("list");
    QTest::addColumn<RunPosition>("position");
    QTest::addColumn<double>("remaining");
    QTest::addColumn<int>("planned");
    QTest::newRow("idle, five entries") << gasesAt3MirrorAt5() << RunPosition() << 1800.0 << 5;
    QTest::newRow("entry 2 half done")
        << gasesAt3MirrorAt5() << runningAt(1, 180) << 180.0 + 3 * 360 << 4;
    // An entry that overruns its estimate counts as ending now, not as negative time.
    QTest::newRow("entry 5 overrunning") << gasesAt3MirrorAt5() << runningAt(4, 1000) << 0.0 << 1;
    QVector<PlanEntry> unchecked = gasesAt3MirrorAt5();
    unchecked[1].exec = false;
    unchecked[3].exec = false;
    QTest::newRow("two unchecked") << unchecked << RunPosition() << 1080.0 << 3;
    // A running entry is planned even when it was unchecked after it started.
    QTest::newRow("running entry unchecked")
        << unchecked << runningAt(1, 60) << 300.0 + 360 * 2 << 3;
}

void TestRunPlan::remainingTime()
{
    QFETCH(QVector<PlanEntry>, list);
    QFETCH(RunPosition, position);
    QFETCH(double, remaining);
    QFETCH(int, planned);
    const RunPlan plan = planRun(list, position, RunEstimator(), Mirror, Mono);
    QCOMPARE(plan.remainingSec, remaining);
    QCOMPARE(plan.entries.size(), planned);
    QCOMPARE(plan.firstLate, -1); // no end of beamtime given
    if (planned > 0)
        QCOMPARE(plan.entries.last().endSec, remaining);
}

void TestRunPlan::endOfBeamtimeNamesTheFirstLateEntry_data()
{
    QTest::addColumn<RunPosition>("position");
    QTest::addColumn<double>("secondsToEnd");
    QTest::addColumn<int>("lateNumber"); // 0: every entry finishes
    // Entries end at 360, 720, 1080, 1440, 1800 s.
    QTest::newRow("ends during entry 3") << RunPosition() << 1000.0 << 3;
    QTest::newRow("ends as entry 3 ends") << RunPosition() << 1080.0 << 4;
    QTest::newRow("ends after the run") << RunPosition() << 1800.0 << 0;
    QTest::newRow("already over") << RunPosition() << -60.0 << 1;
    // Running entry 2 with 60 s done: it ends at 300, entry 3 at 660, entry 4 at 1020.
    QTest::newRow("running, ends during entry 4") << runningAt(1, 60) << 1000.0 << 4;
}

void TestRunPlan::endOfBeamtimeNamesTheFirstLateEntry()
{
    QFETCH(RunPosition, position);
    QFETCH(double, secondsToEnd);
    QFETCH(int, lateNumber);
    const QVector<PlanEntry> list = gasesAt3MirrorAt5();
    const RunPlan plan = planRun(list, position, RunEstimator(), Mirror, Mono, secondsToEnd);
    if (lateNumber == 0) {
        QCOMPARE(plan.firstLate, -1);
        return;
    }
    QVERIFY(plan.firstLate >= 0);
    QCOMPARE(list.at(plan.entries.at(plan.firstLate).listIndex).number, lateNumber);
}

void TestRunPlan::beamtimeEndText_data()
{
    const QDateTime now(QDate(2026, 12, 31), QTime(22, 10));
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("set");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDateTime>("at");
    QTest::newRow("empty") << now << "" << false << true << QDateTime();
    QTest::newRow("blanks") << now << "   " << false << true << QDateTime();
    QTest::newRow("date and time")
        << now << "2027-01-01 08:00" << true << true << QDateTime(QDate(2027, 1, 1), QTime(8, 0));
    QTest::newRow("later today") << now << "23:30" << true << true
                                 << QDateTime(QDate(2026, 12, 31), QTime(23, 30));
    // A clock time already passed today is tomorrow's.
    QTest::newRow("tomorrow morning")
        << now << "8:00" << true << true << QDateTime(QDate(2027, 1, 1), QTime(8, 0));
    QTest::newRow("now itself is tomorrow")
        << now << "22:10" << true << true << QDateTime(QDate(2027, 1, 1), QTime(22, 10));
    QTest::newRow("not a time") << now << "soon" << false << false << QDateTime();
    QTest::newRow("hour out of range") << now << "25:00" << false << false << QDateTime();
    QTest::newRow("no such day") << now << "2027-02-30 08:00" << false << false << QDateTime();
}

void TestRunPlan::beamtimeEndText()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    QFETCH(bool, set);
    QFETCH(bool, valid);
    QFETCH(QDateTime, at);
    const BeamtimeEnd end = parseBeamtimeEnd(text, now);
    QCOMPARE(end.set, set);
    QCOMPARE(end.valid, valid);
    if (set)
        QCOMPARE(end.at, at);
}

QTEST_APPLESS_MAIN(TestRunPlan)
#include "tst_runplan.moc"
