/*
 * Checks the run plan as the operator sees it: estimates at the entries, remaining time, next
 * operator action, end of beamtime warning and log lines. init() gives each test a new Body and a
 * clock at 10:00 that advance() moves. Edits go in through form fields and buttons, a run through
 * the engine's signal or a PublishedRun, and results come back as label texts, view texts and
 * logged lines. The view catches up through the event loop, so a test first polls for one text
 * that shows the refresh and then compares the rest directly.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../mainframe/entryform.h"
#include "../mainframe/publishedrun.h"
#include "config/configstore.h"
#include "config/tables.h"
#include "exec/exec.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "mainframe/runplanner.h"
#include "mainframe/runplanview.h"
#include "schedule/scheduleedit.h"
#include "xray/xraydatabase.h"

namespace
{
// Both styles are compared with the widget's whole style sheet, so they must match the view's text
// to the last space.
const QString WarningStyle =
    QStringLiteral("background-color: rgb(255, 251, 135); color: rgb(0, 0, 0);");
const QString FieldErrorStyle =
    QStringLiteral("background-color: rgb(255, 175, 175); color: rgb(0, 0, 0);");

// Stores the first word of the rest as the value and the untouched rest beside it. For "
// 2000-01-01 08:00" the value is "2000-01-01", and the time is found only in the rest.
void setConfigLine(const QString &key, const QString &rest)
{
    ConfigStore::instance().set(key, rest.trimmed().section(QLatin1Char(' '), 0, 0), rest);
}

// Finds the label by its object name. Without one it returns a text that no estimate equals, so a
// polling check goes on waiting or fails with a readable message instead of reading through a null
// pointer.
QString estimateLabel(ScheduleEntry *entry)
{
    auto *label = formOf(entry)->findChild<QLabel *>(QStringLiteral("PlanEstimate"));
    return label ? label->text() : QStringLiteral("<no label>");
}

// The engine's signal carries plain QObject pointers, and a QList of a derived pointer type does
// not convert to one of the base type, so the entries are copied one by one.
QList<QObject *> runListOf(const QList<ScheduleEntry *> &entries)
{
    QList<QObject *> list;
    for (ScheduleEntry *e : entries)
        list.append(e);
    return list;
}

// The first argument of each emission is the line; the order is that of logging.
QStringList loggedLines(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &args : spy)
        lines << args.at(0).toString();
    return lines;
}
} // namespace

class TestRunPlanView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void entryEstimateFollowsEdits();
    void scheduleChangesReachTheRemainingTime();
    void anIdleScheduleIsNotReplannedOverAndOver();
    void startLogsEveryExpectedPrompt();
    void runProgressLearnsAndLeavesPromptWaitsOut();
    void promptsLeftAfterStopNeedNoActionNow();
    void endOfBeamtimeWarning_data();
    void endOfBeamtimeWarning();
    void endOfBeamtimeFromConfiguration_data();
    void endOfBeamtimeFromConfiguration();

private:
    ScheduleEntry *addEntry(const QString &element);
    // Moves the clock without telling the planner, which sees the new time when it next asks for
    // it.
    void advance(int minutes) { m_now = m_now.addSecs(minutes * 60); }
    RunPlanner *planner() const { return m_body->runPlanner(); }
    RunPlanView *view() const { return m_body->runPlanView(); }

    QTemporaryDir m_dir;
    std::unique_ptr<Body> m_body;
    QDateTime m_now;
};

void TestRunPlanView::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path())); // the run report goes beside the log file
    ConfigStore tables;
    QVERIFY(tables.readFile(QStringLiteral(VIMBREL_FIXTURES "/tables.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(tables));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    // Set before init() makes the first Body.
    setConfigLine(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral(" 0"));
    setConfigLine(QStringLiteral("CSV_FILE_LOCATION"), QLatin1Char(' ') + m_dir.path());
}

void TestRunPlanView::init()
{
    m_body = std::make_unique<Body>();
    m_now = QDateTime(QDate(2026, 12, 31), QTime(10, 0));
    // The planner belongs to the Body, so each new Body needs the clock set again.
    planner()->setClock([this] { return m_now; });
}

void TestRunPlanView::cleanup()
{
    m_body.reset();
}

// A valid quick entry of 300 s, 6 min with the entry overhead.
ScheduleEntry *TestRunPlanView::addEntry(const QString &element)
{
    // The new entry comes at the bottom, so it is the last of the schedule and the list's size is
    // its number: the first gets holder 1, S1 and s1.dat.
    m_body->findChild<QPushButton *>(QStringLiteral("NewAtBottom"))->click();
    ScheduleEntry *e = m_body->schedule().last();
    formOf(e)->HolderNo->setText(QString::number(m_body->schedule().size()));
    // A sample ID and a data file of its own: an entry without warnings starts without a question.
    formOf(e)->SampleId->setText(QStringLiteral("S%1").arg(m_body->schedule().size()));
    formOf(e)->DataFile->setText(QStringLiteral("s%1.dat").arg(m_body->schedule().size()));
    formOf(e)->TargetElm->setText(element);
    formOf(e)->TargetCore->setText(QStringLiteral("K"));
    // Called only after both element and core are in the form, since the two together make the
    // target, such as Cu K.
    e->newTargetSelected();
    e->validate();
    return e;
}

void TestRunPlanView::entryEstimateFollowsEdits()
{
    ScheduleEntry *e = addEntry(QStringLiteral("Cu"));
    QTRY_COMPARE_WITH_TIMEOUT(estimateLabel(e), QStringLiteral("≈ 6 min"), 10000);
    QCOMPARE(view()->remainingText(),
             QStringLiteral("Schedule takes about 6 min · ends about 10:06 when started now"));

    // 600 s and the 60 s of entry overhead make 660 s, which is 11 min.
    formOf(e)->MeasTimes->setText(QStringLiteral("600"));
    QTRY_COMPARE_WITH_TIMEOUT(estimateLabel(e), QStringLiteral("≈ 11 min"), 10000);
    QCOMPARE(view()->remainingText(),
             QStringLiteral("Schedule takes about 11 min · ends about 10:11 when started now"));

    // The XAFS step set of copper: 620 points of 1 s and 0.5 s overhead each, plus 60 s.
    formOf(e)->ScanType->setCurrentIndex(1);
    // 620 points of 1.5 s and 60 s make 990 s or 16.5 min, shown as 17. The longer last block
    // below gives 1890 s or 31.5 min, shown as 32.
    QTRY_COMPARE_WITH_TIMEOUT(estimateLabel(e), QStringLiteral("≈ 17 min"), 10000);
    formOf(e)->MeasTimes->setText(QStringLiteral("1, 1, 1, 10"));
    // + 100 points * 9 s of the last block: 1890 s.
    QTRY_COMPARE_WITH_TIMEOUT(estimateLabel(e), QStringLiteral("≈ 32 min"), 10000);
    QVERIFY(formOf(e)
                ->findChild<QLabel *>(QStringLiteral("PlanEstimate"))
                ->toolTip()
                .contains(QStringLiteral("32 min")));

    // An unchecked entry keeps its own estimate but leaves the run.
    formOf(e)->Exec->setChecked(false);
    // Polls for the remaining time first: once it has changed, the refresh is done, and the
    // entry's own label can be compared directly.
    QTRY_COMPARE_WITH_TIMEOUT(view()->remainingText(), QStringLiteral("Nothing to run"), 10000);
    QCOMPARE(estimateLabel(e), QStringLiteral("≈ 32 min"));
}

void TestRunPlanView::scheduleChangesReachTheRemainingTime()
{
    addEntry(QStringLiteral("Cu"));
    ScheduleEntry *second = addEntry(QStringLiteral("Cu"));
    QTRY_COMPARE_WITH_TIMEOUT(
        view()->remainingText(),
        QStringLiteral("Schedule takes about 12 min · ends about 10:12 when started now"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(estimateLabel(second), QStringLiteral("≈ 6 min"), 10000);
    // The button in the second entry's own form cuts that entry, which leaves 6 of the 12 min.
    formOf(second)->findChild<QPushButton *>(QStringLiteral("Cut"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        view()->remainingText(),
        QStringLiteral("Schedule takes about 6 min · ends about 10:06 when started now"), 10000);
}

// Showing the estimates changes the entries' layout, which must not set off another refresh.
void TestRunPlanView::anIdleScheduleIsNotReplannedOverAndOver()
{
    for (const char *element : {"Cu", "Zn", "Fe"})
        addEntry(QString::fromLatin1(element));
    // Three entries of 6 min. Waiting for the full sum puts the refreshes caused by adding them
    // behind, before the spy starts to count.
    QTRY_VERIFY_WITH_TIMEOUT(view()->remainingText().contains(QStringLiteral("18 min")), 10000);
    QSignalSpy updates(planner(), &RunPlanner::updated);
    // Long enough for a refresh that sets off the next one to show up as more than one update.
    QTest::qWait(1500);
    QVERIFY2(updates.size() <= 1,
             qPrintable(QString::number(updates.size()))); // at most the clock's refresh
}

// Start is first pressed for real and refused, which must log the refusal and no prompts. Then the
// engine's signal for a started run is sent by hand, and the prompts expected in it must be
// logged.
void TestRunPlanView::startLogsEveryExpectedPrompt()
{
    addEntry(QStringLiteral("Cu"));
    addEntry(QStringLiteral("Cu"));
    addEntry(QStringLiteral("Zn"));
    QTRY_COMPARE_WITH_TIMEOUT(
        view()->nextActionText(),
        QStringLiteral("Next operator action: IC gases, mirror mode, monochromator mode before "
                       "entry 1 (Cu K), about 10:00"),
        10000);

    QSignalSpy logged(m_body.get(), &Body::logged);
    // Not connected: the engine refuses the start, which is logged, and no prompt is expected of
    // it.
    m_body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_body->execCtrl()->isOn(ExecCtrl::ErrStartingXafsMeas), 10000);
    // Lets log lines still under way arrive, because the comparison below takes the list to be
    // complete.
    QCoreApplication::processEvents();
    QCOMPARE(loggedLines(logged),
             (QStringList{QStringLiteral("Operator: Start pressed (3 entries checked)."),
                          QStringLiteral("Start refused: Not connected to Tarvo.")}));
    logged.clear();

    // Sent straight from the engine object, since without a connection pressing Start cannot get
    // this far.
    emit m_body->engine()->runStarted(runListOf(m_body->schedule()));
    QTRY_VERIFY_WITH_TIMEOUT(!logged.isEmpty(), 10000);
    const QStringList lines = loggedLines(logged);
    // Keeps the lines that contain "prompt". Entry 2 has the same target as entry 1 and gets none;
    // entry 3 comes after two entries of 6 min, at 10:12.
    QCOMPARE(lines.filter(QStringLiteral("prompt")),
             (QStringList{
                 QStringLiteral(
                     "Expected prompt before entry 1 (Cu K), about 10:00: IC gases check (Cu-K), "
                     "mirror mode check (0), monochromator mode check (0)"),
                 QStringLiteral(
                     "Expected prompt before entry 3 (Zn K), about 10:12: IC gases (Cu-K to Zn-K), "
                     "mirror mode (0 to 1)")}));
    QVERIFY(lines.contains(QStringLiteral("Run estimate: 18 min, ends about 10:18.")));
}

// Follows one run through a prompt, a slow entry, two bad ends, a stop and a new start. The times
// build on each other: 10:10 after the prompt, 10:22 after entry 1, then 10:23 and 10:24 after the
// two bad ends.
void TestRunPlanView::runProgressLearnsAndLeavesPromptWaitsOut()
{
    ScheduleEntry *first = addEntry(QStringLiteral("Cu"));
    ScheduleEntry *second = addEntry(QStringLiteral("Cu"));
    addEntry(QStringLiteral("Zn"));
    QSignalSpy logged(m_body.get(), &Body::logged);

    // The engine's signals and states as a run produces them.
    PublishedRun run(m_body.get());
    run.start(runListOf(m_body->schedule()));
    run.open(0);
    QTRY_COMPARE_WITH_TIMEOUT(view()->remainingText(),
                              QStringLiteral("Remaining 18 min · ends about 10:18"), 10000);
    QCOMPARE(view()->nextActionText(),
             QStringLiteral(
                 "Next operator action: IC gases, mirror mode before entry 3 (Zn K), about 10:12"));

    // The operator takes 10 min over the prompt: that time is not the measurement's.
    m_body->prompter()->addPrompt(QStringLiteral("gases"), PromptICGases);
    // The view must have seen the prompt before the clock moves, or the 10 min would not count as
    // waiting.
    QTRY_COMPARE_WITH_TIMEOUT(view()->nextActionText(),
                              QStringLiteral("Operator action needed now: 1 prompt(s) waiting"),
                              10000);
    advance(10);
    m_body->prompter()
        ->prompts()
        .first()
        ->findChild<QPushButton *>(QStringLiteral("PromptOk"))
        ->click();
    // Likewise the answer must be noticed at 10:10, before the measurement's 12 min are added. The
    // 18 min left then run from 10:10 to 10:28.
    QTRY_VERIFY_WITH_TIMEOUT(
        view()->nextActionText().startsWith(QStringLiteral("Next operator action: ")), 10000);
    QCOMPARE(view()->remainingText(), QStringLiteral("Remaining 18 min · ends about 10:28"));

    // The measurement itself takes 12 min, twice its estimate of 6.
    advance(12);
    run.end(0, Exec::EntryEndedWell);
    // Entry 1 was open from 10:00 to 10:22. Less the 10 min of waiting that is 12 min against 6
    // estimated, a factor of 2, so the next quick scan is put at 12 min.
    QTRY_COMPARE_WITH_TIMEOUT(estimateLabel(second), QStringLiteral("≈ 12 min"), 10000);
    // The entry that ended shows what it took, not a fresh estimate.
    QCOMPARE(estimateLabel(first), QStringLiteral("took 12 min"));
    QVERIFY(loggedLines(logged).contains(
        QStringLiteral("Entry 1 took 12 min (estimated 6 min); quick scans are now estimated at "
                       "2.00 times the base estimate.")));

    // Two entries of 12 min are left at 10:22, hence 10:46, with entry 3 due at 10:34.
    run.open(1);
    QTRY_COMPARE_WITH_TIMEOUT(view()->remainingText(),
                              QStringLiteral("Remaining 24 min · ends about 10:46"), 10000);
    QCOMPARE(view()->nextActionText(),
             QStringLiteral(
                 "Next operator action: IC gases, mirror mode before entry 3 (Zn K), about 10:34"));

    // An entry that ends with an error or by Stop teaches nothing.
    for (int result : {Exec::EntryEndedWithError, Exec::EntryStopped}) {
        // In the second pass this opens the entry anew with its full 12 min.
        run.open(1);                       // the first time still open from above
        QCoreApplication::processEvents(); // the entry starts before the clock moves on
        advance(1);
        run.end(1, result, QStringLiteral("refused"));
        // With no other entry open yet, the rest of the ended one still counts: 11 + 12 = 23 min.
        // From 10:23 that gives 10:46; after the second opening it is 10:24 and gives 10:47.
        QTRY_COMPARE_WITH_TIMEOUT(view()->remainingText(),
                                  QStringLiteral("Remaining 23 min · ends about 10:%1")
                                      .arg(result == Exec::EntryStopped ? 47 : 46),
                                  10000);
        // Still the one sample from entry 1. The label shows 1 min in both passes, as the second
        // opening starts the entry's time again.
        QCOMPARE(planner()->estimator().sampleCount(0), 1);
        QCOMPARE(estimateLabel(second), QStringLiteral("took 1 min"));
    }

    // Idle again, the plan takes in all three entries, also those that ended: 3 times 12 min from
    // 10:24 is 11:00. What was learned stays.
    run.stop(false);
    QTRY_COMPARE_WITH_TIMEOUT(
        view()->remainingText(),
        QStringLiteral("Schedule takes about 36 min · ends about 11:00 when started now"), 10000);
    QCOMPARE(estimateLabel(first), QStringLiteral("took 12 min")); // until the next Start
    QVERIFY2(estimateLabel(m_body->schedule().at(2)).startsWith(QStringLiteral("≈ ")),
             qPrintable(estimateLabel(m_body->schedule().at(2))));
    // A new start drops the times taken, so the first entry shows an estimate again.
    run.start(runListOf(m_body->schedule()));
    QTRY_VERIFY_WITH_TIMEOUT(estimateLabel(first).startsWith(QStringLiteral("≈ ")), 10000);
}

// One and the same prompt stays open throughout; only the state of the run decides whether the
// view calls for action now.
void TestRunPlanView::promptsLeftAfterStopNeedNoActionNow()
{
    addEntry(QStringLiteral("Cu"));
    PublishedRun run(m_body.get());
    run.start(runListOf(m_body->schedule()));
    run.open(0);
    m_body->prompter()->addPrompt(QStringLiteral("gases"), PromptICGases);
    QTRY_COMPARE_WITH_TIMEOUT(view()->nextActionText(),
                              QStringLiteral("Operator action needed now: 1 prompt(s) waiting"),
                              10000);
    // Stopped: the prompt stays open for a later Resume, but nothing waits for it now.
    run.stop(false, Exec::EntryStopped);
    QTRY_COMPARE_WITH_TIMEOUT(view()->nextActionText(),
                              QStringLiteral("No run going on: 1 prompt(s) still open"), 10000);
    // Resumed, it is needed again.
    run.open(0);
    QTRY_COMPARE_WITH_TIMEOUT(view()->nextActionText(),
                              QStringLiteral("Operator action needed now: 1 prompt(s) waiting"),
                              10000);
}

// The clock stands at 10:00 and nothing runs, so the entry ends follow from three times 6 min. A
// warning names the first entry whose end lies after the time typed: 10:14 falls between the ends
// of entries 2 and 3.
void TestRunPlanView::endOfBeamtimeWarning_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("late"); // empty: no warning
    QTest::addColumn<QString>("fieldStyle");
    // Entries end at 10:06, 10:12 and 10:18.
    QTest::newRow("during entry 3")
        << "10:14"
        << "2026-12-31 10:14"
        << "entry 3 (Zn K) will not finish before the end of beamtime (10:14)"
        << "";
    QTest::newRow("during entry 1, with date")
        << "2026-12-31 10:05"
        << "2026-12-31 10:05"
        << "entry 1 (Cu K) will not finish before the end of beamtime (10:05)"
        << "";
    QTest::newRow("after the run") << "10:30"
                                   << "2026-12-31 10:30"
                                   << ""
                                   << "";
    // 9:00 has already passed at 10:00, so a time without a date is taken as the next day's, here
    // in the new year.
    QTest::newRow("tomorrow") << "9:00"
                              << "2027-01-01 09:00"
                              << ""
                              << "";
    // Text that is no time stays in the field as typed and is marked there, and no entry is called
    // late.
    QTest::newRow("not a time") << "soon"
                                << "soon"
                                << "" << FieldErrorStyle;
    QTest::newRow("cleared") << ""
                             << ""
                             << ""
                             << "";
}

void TestRunPlanView::endOfBeamtimeWarning()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, late);
    QFETCH(QString, fieldStyle);
    addEntry(QStringLiteral("Cu"));
    addEntry(QStringLiteral("Cu"));
    addEntry(QStringLiteral("Zn"));
    auto *field = view()->findChild<QLineEdit *>(QStringLiteral("BeamtimeEnd"));
    auto *remaining = view()->findChild<QLabel *>(QStringLiteral("Remaining"));
    // The plan must be complete before the time is typed, as the checks after it do not wait.
    QTRY_VERIFY_WITH_TIMEOUT(view()->remainingText().contains(QStringLiteral("18 min")), 10000);

    field->setText(typed);
    // QLineEdit::setText() does not send editingFinished, so the test sends it itself, as if the
    // operator had left the field.
    emit field->editingFinished();
    QCOMPARE(field->text(), shown);
    QCOMPARE(field->styleSheet(), fieldStyle);
    QCOMPARE(view()->isLate(), !late.isEmpty());
    QCOMPARE(remaining->styleSheet(), late.isEmpty() ? QString() : WarningStyle);
    if (late.isEmpty())
        QVERIFY(!view()->remainingText().contains(QStringLiteral("beamtime")));
    else
        QCOMPARE(
            view()->remainingText(),
            QStringLiteral("Schedule takes about 18 min · ends about 10:18 when started now · ") +
                late);
}

void TestRunPlanView::endOfBeamtimeFromConfiguration_data()
{
    QTest::addColumn<QString>("rest");
    QTest::newRow("plain") << " 2000-01-01 08:00";
    // Quotes and a double space, as a configuration line may hold them, must give the same text in
    // the field as the plain form.
    QTest::newRow("quoted") << " \"2000-01-01  08:00\"";
}

void TestRunPlanView::endOfBeamtimeFromConfiguration()
{
    QFETCH(QString, rest);
    // The Body from init() was made without this setting, so it is replaced by one made after the
    // line is set.
    m_body.reset();
    setConfigLine(QStringLiteral("BEAMTIME_END"), rest);
    m_body = std::make_unique<Body>();
    // Cleared at once, so that a Body made for a later test does not start with this end. The
    // field keeps what it took while the Body was made.
    setConfigLine(QStringLiteral("BEAMTIME_END"), QString());
    auto *field = view()->findChild<QLineEdit *>(QStringLiteral("BeamtimeEnd"));
    QCOMPARE(field->text(), QStringLiteral("2000-01-01 08:00"));
    // This Body does not get the test's clock, which makes no difference here: the year 2000 is
    // past by either one.
    addEntry(QStringLiteral("Cu"));
    // Long past: the first entry is already late.
    QTRY_VERIFY_WITH_TIMEOUT(view()->isLate(), 10000);
    QVERIFY(view()->remainingText().contains(QStringLiteral("entry 1 (Cu K) will not finish")));
}

QTEST_MAIN(TestRunPlanView)
#include "tst_runplanview.moc"
