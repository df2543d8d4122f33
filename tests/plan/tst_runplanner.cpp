// The planner reads again only the entries that changed and moves only the run's position at
// an entry's start and end; what it shows is what a plan made from every entry read anew shows.
// It follows the run from the published run state: starts, ends and the run's end.
#include <QtTest>

#include <memory>
#include <vector>

#include "config/configstore.h"
#include "config/tables.h"
#include "exec/exec.h"
#include "exec/runstate.h"
#include "mainframe/planentryreader.h"
#include "mainframe/runplanner.h"
#include "plan/runplan.h"
#include "schedule/entryhub.h"
#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

namespace
{
// Neighbours repeat and change on purpose: by index, the element changes at entries 2, 4, 5 and 6,
// so a list built from these has steps with a new target and steps without one. addEntry() takes
// the index modulo 8.
const char *const Elements[] = {"Cu", "Cu", "Zn", "Zn", "Mo", "Ag", "Fe", "Fe"};
} // namespace

class TestRunPlanner : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changesShowAsInAPlanMadeAnew_data();
    void changesShowAsInAPlanMadeAnew();
    void estimatesOfEveryEntry();
    void followsThePublishedState_data();
    void followsThePublishedState();
    void entriesOfAListAreFollowedThroughItsHub_data();
    void entriesOfAListAreFollowedThroughItsHub();

private:
    // As the engine publishes them: the entry at `step` open, then its end.
    void openEntry(int step);
    void endEntry(int step, int result = Exec::EntryEndedWell);

    ScheduleEntry *addEntry(int i);
    void makePlanner();
    // The figures the views show, against the plan of every entry read anew.
    void compareWithFreshPlan();

    // Owns the entries; m_schedule and m_runList hold plain pointers to them. An entry taken out
    // of m_schedule therefore lives on until it is erased here.
    std::vector<std::unique_ptr<ScheduleEntry>> m_owned;
    QList<ScheduleEntry *> m_schedule;
    // A copy of m_schedule made at the start of a run, so later inserts and cuts do not change it.
    // Empty means idle: compareWithFreshPlan() then uses m_schedule.
    QList<ScheduleEntry *> m_runList;
    std::unique_ptr<RunPlanner> m_planner;
    // The planner reads its time from here through the lambda set in makePlanner(), so time passes
    // only where a test adds seconds.
    QDateTime m_now;
    // Index of the open entry in m_runList. openEntry() does not set it; a test must do so itself
    // before it calls compareWithFreshPlan() during a run.
    int m_current = -1;
    // Kept from one published state to the next: a new opening still carries the entry, result and
    // number of the last end, which the planner must not count a second time.
    RunState m_state;
};

void TestRunPlanner::initTestCase()
{
    ConfigStore tables;
    QVERIFY(tables.readFile(QStringLiteral(VIMBREL_FIXTURES "/tables.cfg")));
    // Set for the whole process: compareWithFreshPlan() takes its mode tables from
    // ConfiguredTables::instance().
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(tables));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
}

// Makes an entry that depends on i alone and does not put it in m_schedule; the caller does. For i
// = 5 it is Ag with scan type 1 and a time of 110.
ScheduleEntry *TestRunPlanner::addEntry(int i)
{
    m_owned.push_back(std::make_unique<ScheduleEntry>());
    ScheduleEntry *e = m_owned.back().get();
    e->setText(EntryField::TargetElm, QString::fromLatin1(Elements[i % 8]));
    e->finishText(EntryField::TargetElm);
    // In the list of eight, entries 2 and 5 get scan type 1 and the others 0, so a plan holds both
    // types.
    e->setChoice(EntryField::ScanType, i % 3 == 2 ? 1 : 0);
    e->setText(EntryField::MeasTimes, QString::number(60 + 10 * i));
    e->finishText(EntryField::MeasTimes);
    return e;
}

void TestRunPlanner::init()
{
    for (int i = 0; i < 8; ++i)
        m_schedule.append(addEntry(i));
    m_now = QDateTime(QDate(2026, 12, 31), QTime(10, 0));
    makePlanner();
}

void TestRunPlanner::makePlanner()
{
    // The lambda hands out the member list as it is at the time of the call, so the same planner
    // sees a later insert or cut.
    m_planner = std::make_unique<RunPlanner>([this] { return m_schedule; }, EstimateSettings());
    m_planner->setClock([this] { return m_now; });
    BeamtimeEnd end;
    end.set = true;
    end.valid = true;
    // With the clock at 10:00 the end falls at 10:20, which gives firstLate() a limit to be
    // compared against in every plan.
    end.at = m_now.addSecs(20 * 60);
    m_planner->setBeamtimeEnd(end);
}

void TestRunPlanner::cleanup()
{
    // The planner goes first, while the entries it points to still exist; the entries themselves
    // go only after both lists are cleared.
    m_planner.reset();
    m_schedule.clear();
    m_runList.clear();
    m_owned.clear();
    m_current = -1;
    m_state = RunState();
}

void TestRunPlanner::openEntry(int step)
{
    m_state.running = true;
    m_state.currentEntry = step;
    m_planner->noticeRunState(m_state);
}

// Leaves m_state.running as it is, so that an end can also be published after a stop.
void TestRunPlanner::endEntry(int step, int result)
{
    m_state.currentEntry = -1;
    m_state.endedEntry = step;
    m_state.endedResult = result;
    // The number tells a new end from the same state told once more, even when entry and result
    // are equal.
    ++m_state.endNumber;
    m_planner->noticeRunState(m_state);
}

// Refreshes the planner, then reads each entry anew and plans from scratch with the planner's own
// estimator. What was learned is thus the same on both sides, and a difference can only come from
// what the planner kept or how it moved the position.
void TestRunPlanner::compareWithFreshPlan()
{
    m_planner->refresh();
    const bool inRun = !m_runList.isEmpty();
    QVector<PlanEntry> list;
    const QList<ScheduleEntry *> &entries = inRun ? m_runList : m_schedule;
    for (int i = 0; i < entries.size(); ++i) {
        // Numbers follow the schedule, not the run list. After an insert at row 2 during a run,
        // run entry 2 stands at row 3 and shows number 4. An entry cut from the schedule has row
        // -1 and falls back to its place in the run, i + 1.
        const qsizetype row = m_schedule.indexOf(entries.at(i));
        list.append(readPlanEntry(*entries.at(i), row >= 0 ? int(row) + 1 : i + 1));
    }
    RunPosition position;
    if (m_planner->isRunning()) {
        position.running = true;
        position.current = m_current;
        position.elapsedSec = 0; // the clock stands still
    }
    const ConfiguredTables &t = ConfiguredTables::instance();
    // The last argument is the time left until the end of beamtime in seconds, counted from the
    // planner's own plan time so that both plans start at the same moment.
    const RunPlan fresh =
        planRun(list, position, m_planner->estimator(), t.hocModes, t.monoModes,
                m_planner->planTime().msecsTo(m_planner->beamtimeEnd().at) / 1000.0);
    QCOMPARE(m_planner->plannedEntries().size(), list.size());
    for (int i = 0; i < list.size(); ++i) {
        QCOMPARE(m_planner->plannedEntries().at(i).number, list.at(i).number);
        QCOMPARE(m_planner->plannedEntries().at(i).exec, list.at(i).exec);
        QCOMPARE(m_planner->plannedEntries().at(i).symbol, list.at(i).symbol);
    }
    QCOMPARE(m_planner->hasPlanned(), !fresh.entries.isEmpty());
    QVERIFY(qAbs(m_planner->remainingSec() - fresh.remainingSec) < 1e-6);
    // A plan's firstLate counts within its own entries, while the planner tells the index in the
    // list; the fresh value is translated before the two are compared.
    QCOMPARE(m_planner->firstLate(),
             fresh.firstLate >= 0 ? fresh.entries.at(fresh.firstLate).listIndex : -1);
    OperatorAction next;
    QCOMPARE(m_planner->nextAction(&next), !fresh.actions.isEmpty());
    if (!fresh.actions.isEmpty()) {
        QCOMPARE(next.listIndex, fresh.actions.first().listIndex);
        QCOMPARE(next.number, fresh.actions.first().number);
        QVERIFY(qAbs(next.atSec - fresh.actions.first().atSec) < 1e-6);
    }
    QCOMPARE(m_planner->plan().actions.size(), fresh.actions.size());
}

void TestRunPlanner::changesShowAsInAPlanMadeAnew_data()
{
    QTest::addColumn<int>("runningAt"); // -1: idle
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("row");

    // Each change is made idle and with entry 3 open. In the run, row 1 has already ended and rows
    // 4 to 7 are still ahead, so changes fall on both sides of the position.
    for (const int at : {-1, 3}) {
        const QByteArray when = at < 0 ? "idle, " : "running, ";
        QTest::newRow(when + "longer time above") << at << "time" << 1;
        QTest::newRow(when + "longer time below") << at << "time" << 6;
        QTest::newRow(when + "unchecked below") << at << "uncheck" << 5;
        QTest::newRow(when + "another element") << at << "element" << 4;
        QTest::newRow(when + "another scan type") << at << "scan" << 7;
        QTest::newRow(when + "a new entry in the middle") << at << "insert" << 2;
        QTest::newRow(when + "an entry cut") << at << "cut" << 5;
    }
}

void TestRunPlanner::changesShowAsInAPlanMadeAnew()
{
    QFETCH(int, runningAt);
    QFETCH(QString, change);
    QFETCH(int, row);
    // Makes the planner read every entry before the change. Without it the first refresh would
    // read them all anyway, and a change that was missed would not show.
    compareWithFreshPlan();
    if (runningAt >= 0) {
        m_runList = m_schedule;
        m_planner->noticeRunStarted(m_runList);
        m_state.runNumber = 1;
        // With entry 3 open at the end, entries 0, 1 and 2 have lasted 100, 150 and 200 s.
        for (int i = 0; i <= runningAt; ++i) {
            openEntry(i);
            m_current = i;
            if (i < runningAt) {
                m_now = m_now.addSecs(100 + 50 * i); // what was learned moves the estimates
                endEntry(i);
            }
        }
        QVERIFY(m_planner->isRunning());
    }
    compareWithFreshPlan();

    ScheduleEntry *e = m_schedule.at(row);
    if (change == u"time") {
        e->setText(EntryField::MeasTimes, QStringLiteral("900"));
        e->finishText(EntryField::MeasTimes);
    } else if (change == u"uncheck") {
        e->setExec(false);
    } else if (change == u"element") {
        e->setText(EntryField::TargetElm, QStringLiteral("Pt"));
        e->finishText(EntryField::TargetElm);
    } else if (change == u"scan") {
        e->setChoice(EntryField::ScanType, 1 - e->choice(EntryField::ScanType));
    } else if (change == u"insert") {
        // The list is a plain member that tells nobody of a change, so scheduleChanged() has to be
        // called here and after the cut.
        m_schedule.insert(row, addEntry(5));
        m_planner->scheduleChanged();
    } else if (change == u"cut") {
        // Takes out the pointer only. m_owned keeps the entry, so a run list that still holds it
        // can be read.
        m_schedule.removeAt(row);
        m_planner->scheduleChanged();
    }
    compareWithFreshPlan();
    if (runningAt >= 0) {
        // The next entry starts: the position moves on, the change stays.
        m_now = m_now.addSecs(30);
        endEntry(runningAt);
        openEntry(runningAt + 1);
        m_current = runningAt + 1;
        compareWithFreshPlan();
    }
}

void TestRunPlanner::estimatesOfEveryEntry()
{
    m_planner->refresh();
    const RunEstimator &estimator = m_planner->estimator();
    for (ScheduleEntry *e : std::as_const(m_schedule)) {
        // Every entry is read with number 1 for the comparison, and the seconds must match
        // exactly: the number has no part in the estimate.
        const RunPlanner::EntryEstimate est = m_planner->estimateOf(e);
        QCOMPARE(est.entry, e);
        QCOMPARE(est.sec, estimator.estimateSec(readPlanEntry(*e, 1)));
    }
    ScheduleEntry *e = m_schedule.at(2);
    e->setText(EntryField::MeasTimes, QStringLiteral("1200"));
    e->finishText(EntryField::MeasTimes);
    m_planner->refresh();
    QCOMPARE(m_planner->estimateOf(e).sec, estimator.estimateSec(readPlanEntry(*e, 1)));
    // More than the 1200 s typed, since the estimate adds overhead to the measuring time.
    QVERIFY(m_planner->estimateOf(e).sec > 1200);
    QCOMPARE(m_planner->estimateOf(nullptr).entry, nullptr);
    // An object that is no entry is answered like a null pointer, with an empty estimate.
    QCOMPARE(m_planner->estimateOf(this).entry, nullptr);
}

void TestRunPlanner::followsThePublishedState_data()
{
    // Each state as the engine publishes it, a minute after the one before: "run N" (a new run,
    // its list given), "at S" (entry S open), "end S R" (S ended as R, an Exec::EntryEnd),
    // "again" (the last state told once more), "stop" (not running; the open entry stays open
    // until its end is out).
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("learned");     // entries that ended well and taught the estimate
    QTest::addColumn<int>("measuredMin"); // what the planner took entry 1 to last; -1: not ended

    QTest::newRow("start") << QStringList{"run 1", "at 0"} << true << 0 << -1;
    QTest::newRow("a step") << QStringList{"run 1", "at 0", "end 0 0", "at 1"} << true << 1 << 1;
    QTest::newRow("an error teaches nothing")
        << QStringList{"run 1", "at 0", "end 0 1", "at 1"} << true << 0 << 1;
    QTest::newRow("an end") << QStringList{"run 1", "at 0", "end 0 0", "stop"} << false << 1 << 1;
    // Opened at 10:02, stopped at 10:03, ended at 10:04: the time runs on to the end of the entry,
    // not to the stop, which makes 2 min.
    QTest::newRow("stopped: the entry ends before the run")
        << QStringList{"run 1", "at 0", "stop", "end 0 2"} << false << 0 << 2;
    // The repeat between opening and end must not restart the time, hence 2 min; the two after the
    // end must not count it again, hence one sample.
    QTest::newRow("a repeated state")
        << QStringList{"run 1", "at 0", "again", "end 0 0", "again", "again"} << true << 1 << 2;
    QTest::newRow("a new run") << QStringList{"run 1", "at 0", "end 0 0", "stop",
                                              "run 2", "at 0", "end 0 0"}
                               << true << 2 << 1;
    // Opened at 10:02 and again at 10:05, ended well at 10:06: only the second opening counts,
    // which makes 1 min. The stopped attempt teaches nothing.
    QTest::newRow("resumed: the entry starts again")
        << QStringList{"run 1", "at 0", "stop", "end 0 2", "at 0", "end 0 0"} << true << 1 << 1;
}

void TestRunPlanner::followsThePublishedState()
{
    QFETCH(QStringList, states);
    QFETCH(bool, running);
    QFETCH(int, learned);
    QFETCH(int, measuredMin);
    QSignalSpy measured(m_planner.get(), &RunPlanner::entryMeasured);
    for (const QString &line : std::as_const(states)) {
        m_now = m_now.addSecs(60);
        const QStringList w = line.split(u' ');
        if (w[0] == u"run") {
            // The list is given before the first state of the run. The end number starts again at
            // 0, so the first end of run 2 has number 1 like that of run 1, and only the run
            // number tells them apart.
            m_planner->noticeRunStarted(m_schedule);
            m_state.runNumber = w[1].toInt();
            m_state.running = true;
            m_state.endedEntry = -1;
            m_state.endNumber = 0;
            m_planner->noticeRunState(m_state);
        } else if (w[0] == u"at") {
            openEntry(w[1].toInt());
        } else if (w[0] == u"end") {
            endEntry(w[1].toInt(), w[2].toInt());
        } else if (w[0] == u"stop") {
            // currentEntry is left alone: the entry is still open while the run no longer goes on.
            m_state.running = false;
            m_planner->noticeRunState(m_state);
        } else {
            m_planner->noticeRunState(m_state);
        }
    }
    QCOMPARE(m_planner->isRunning(), running);
    QCOMPARE(measured.size(), learned);
    // The two counts are added, so the check holds whichever of them a sample went to.
    QCOMPARE(m_planner->estimator().sampleCount(0) + m_planner->estimator().sampleCount(1),
             learned);
    const double took = m_planner->estimateOf(m_schedule.at(0)).measuredSec;
    QCOMPARE(took, measuredMin < 0 ? -1.0 : measuredMin * 60.0);
}

void TestRunPlanner::entriesOfAListAreFollowedThroughItsHub_data()
{
    QTest::addColumn<int>("runningAt"); // -1: idle
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("row");
    QTest::newRow("idle, longer time") << -1 << "time" << 2;
    QTest::newRow("idle, unchecked") << -1 << "uncheck" << 6;
    QTest::newRow("idle, an entry deleted") << -1 << "delete" << 4;
    QTest::newRow("running, longer time ahead") << 2 << "time" << 5;
    QTest::newRow("running, an entry ahead deleted") << 2 << "delete" << 6;
}

// The entries share one hub, and the planner must learn of edits and deletions through it.
// disconnect() serves as the probe for direct connections: it returns false when there was none to
// remove.
void TestRunPlanner::entriesOfAListAreFollowedThroughItsHub()
{
    QFETCH(int, runningAt);
    QFETCH(QString, change);
    QFETCH(int, row);
    EntryHub hub;
    for (ScheduleEntry *e : std::as_const(m_schedule))
        e->setHub(&hub);
    // The planner from init() was made before the entries had a hub; a new one takes its place.
    makePlanner();
    compareWithFreshPlan();
    // One connection to the hub, none to each entry.
    for (ScheduleEntry *e : std::as_const(m_schedule))
        QVERIFY(!QObject::disconnect(e, nullptr, m_planner.get(), nullptr));
    if (runningAt >= 0) {
        m_runList = m_schedule;
        m_planner->noticeRunStarted(m_runList);
        m_state.runNumber = 1;
        for (int i = 0; i <= runningAt; ++i) {
            openEntry(i);
            m_current = i;
            if (i < runningAt) {
                m_now = m_now.addSecs(100 + 50 * i);
                endEntry(i);
            }
        }
    }
    ScheduleEntry *e = m_schedule.at(row);
    if (change == u"time") {
        e->setText(EntryField::MeasTimes, QStringLiteral("900"));
        e->finishText(EntryField::MeasTimes);
    } else if (change == u"uncheck") {
        e->setExec(false);
    } else if (change == u"delete") {
        // Gone without a word from the list: only the hub tells of it.
        m_schedule.removeAt(row);
        // Deletes the entry, so `e` must not be used from here on. The same row fits both lists
        // because m_owned is in schedule order in this test.
        m_owned.erase(m_owned.begin() + row);
        // Until the next refresh the plan still has its eight rows, against seven in the schedule.
        QCOMPARE(m_planner->plannedEntries().size(), m_schedule.size() + 1);
        if (runningAt >= 0) {
            // The engine passes over an entry that is gone; the plan keeps its place.
            m_planner->refresh();
            QCOMPARE(m_planner->plannedEntries().size(), m_schedule.size() + 1);
            QCOMPARE(m_planner->plannedEntries().at(row).exec, false);
            // m_runList still holds the pointer to the deleted entry, and compareWithFreshPlan()
            // would read through it.
            return;
        }
    }
    compareWithFreshPlan();
}

QTEST_MAIN(TestRunPlanner)
#include "tst_runplanner.moc"
