// What the main window shows of a run, against our stand-in server and target: each entry
// keeps the look of how it ended until the next Start, and the progress follows the entry
// object the engine measures, whatever is inserted, cut or loaded meanwhile.
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "runviewfixture.h"
#include "widgets/layoutframe.h"

using namespace e2e;
using namespace runview;

class TestRunView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void eachEntryKeepsHowItEnded();
    void progressFollowsTheEntry();
    void startDuringARunIsIgnored_data();
    void startDuringARunIsIgnored();
    void resumeAfterTheListWasReplaced_data();
    void resumeAfterTheListWasReplaced();
    void refusedStartKeepsTheLastRun_data();
    void refusedStartKeepsTheLastRun();
    void startWithdrawsTheLastRunsPrompts();
    void promptsCanBeFoundAndAreNotDoubled();
    void reportCountsARepeatedPromptOnce();

private:
    int startsSent(const Rig &rig) const
    {
        return countOf(rig.commands(), QStringLiteral("Start"));
    }
    bool measuring(ScheduleEntry *e) const
    {
        return m_body->runProgress()->state(e) == State::Measuring &&
               m_body->execCtrl()->isOn(ExecCtrl::InXAFSMeas);
    }

    // Server and target up, the window open on `rows` and Start pressed; true once the first
    // entry is being measured.
    bool startMeasuringTheFirst(Rig &rig, const QStringList &rows);
    // threeEntries() with the first a step scan of several seconds.
    static QStringList stepScanFirst()
    {
        QStringList rows = threeEntries();
        rows[0] = row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
                      QStringLiteral("CuO_A"), QStringLiteral("Step"));
        return rows;
    }

    std::unique_ptr<Body> m_body;
};

void TestRunView::initTestCase()
{
    QVERIFY(setUpConfig());
}

void TestRunView::cleanup()
{
    m_body.reset();
}

bool TestRunView::startMeasuringTheFirst(Rig &rig, const QStringList &rows)
{
    if (!rig.startServer() || !rig.startTarget())
        return false;
    m_body = openWindow(rig, rows);
    if (!m_body)
        return false;
    widget<QPushButton>(m_body.get(), "Go")->click();
    ScheduleEntry *first = m_body->schedule().first();
    return waitFor(m_body.get(), [&] { return startsSent(rig) == 1 && measuring(first); });
}

void TestRunView::eachEntryKeepsHowItEnded()
{
    Rig rig;
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget({QStringLiteral("--fail-start"), QStringLiteral("2")}));
    QStringList rows = threeEntries();
    // The third is a step scan of several seconds: time to press Stop during its measurement.
    rows[2] = row(QStringLiteral("2"), QStringLiteral("ZnO"), QStringLiteral("Zn"),
                  QStringLiteral("ZnO_K"), QStringLiteral("Step"));
    m_body = openWindow(rig, rows);
    QVERIFY(m_body);
    Body *b = m_body.get();
    const QList<ScheduleEntry *> es = b->schedule();
    QSignalSpy changed(b->runProgress(), &RunProgress::entryStateChanged);

    widget<QPushButton>(b, "Go")->click();
    // The first ends well, the second's Start is refused by the target: the run ends there.
    QVERIFY(waitFor(b, [&] {
        return !b->runProgress()->isRunning() && startsSent(rig) == 2 && currentNo(b) == "-";
    }));
    QCOMPARE(backgroundOf(formOf(es[0])),
             EndedWellLook); // not only the last entry keeps its colour
    QCOMPARE(backgroundOf(formOf(es[1])), ErrorLook);
    QCOMPARE(backgroundOf(formOf(es[2])), QColor());
    QVERIFY2(formOf(es[1])->toolTip().startsWith(QStringLiteral("Ended in error: ")),
             qPrintable(formOf(es[1])->toolTip()));
    // The lit error lamp is not the colour of the lit "ready" lamp beside it.
    ExecCtrl *panel = b->execCtrl();
    QTRY_VERIFY_WITH_TIMEOUT(panel->isOn(ExecCtrl::ErrStartingXafsMeas), StartMs);
    QVERIFY(panel->isOn(ExecCtrl::TargetReady));
    QVERIFY(panel->lamp(ExecCtrl::ErrStartingXafsMeas)->styleSheet() !=
            panel->lamp(ExecCtrl::TargetReady)->styleSheet());

    widget<QRadioButton>(b, "ResumeFromNext")->setChecked(true);
    widget<QPushButton>(b, "Resume")->click();
    QVERIFY(waitFor(b, [&] { return startsSent(rig) == 3 && measuring(es[2]); }));
    QCOMPARE(backgroundOf(formOf(es[2])), MeasuringLook);
    QCOMPARE(formOf(es[2])->toolTip(), QStringLiteral("Measuring now"));
    QCOMPARE(backgroundOf(formOf(es[0])),
             EndedWellLook); // the resumed run leaves the others as they were
    QCOMPARE(backgroundOf(formOf(es[1])), ErrorLook);
    widget<QPushButton>(b, "Stop")->click();
    QVERIFY(waitFor(
        b, [&] { return !b->runProgress()->isRunning() && currentNo(b) == "-"; }, false));
    QVERIFY(
        rig.waitForCommand(QStringLiteral("Stop"), 2, StartMs)); // the error's and the operator's

    // Four looks, each saying in its tool tip which it is.
    const QList<State> states{State::EndedWell, State::EndedWithError, State::Stopped};
    const QList<QColor> looks{EndedWellLook, ErrorLook, StoppedLook};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(b->runProgress()->state(es[i]), states[i]);
        QCOMPARE(backgroundOf(formOf(es[i])), looks[i]);
    }
    QCOMPARE(formOf(es[0])->toolTip(), QStringLiteral("Ended well"));
    QCOMPARE(formOf(es[2])->toolTip(), QStringLiteral("Stopped by the operator"));
    QVERIFY(!changed.isEmpty());

    // The run report says what the window shows, entry by entry.
    QStringList lines;
    QVERIFY(waitFor(
        b, [&] { return (lines = reportEntryLines(b)).size() == 3; }, false, StartMs));
    QVERIFY2(lines[0].startsWith(QStringLiteral("entry,1,CuO A,")) &&
                 lines[0].contains(",ended well,"),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("entry,2,CuO B,")) && lines[1].contains(",error,"),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("entry,3,ZnO,")) &&
                 lines[2].endsWith(QStringLiteral(",stopped,")),
             qPrintable(lines[2]));

    // The next Start wipes the run's looks before it runs again.
    widget<QPushButton>(b, "Go")->click();
    QVERIFY(waitFor(b, [&] { return measuring(es[0]); }));
    QCOMPARE(backgroundOf(formOf(es[1])), QColor());
    QCOMPARE(backgroundOf(formOf(es[2])), QColor());
    QCOMPARE(formOf(es[2])->toolTip(), QString());
}

void TestRunView::progressFollowsTheEntry()
{
    Rig rig;
    QStringList rows = stepScanFirst();
    rows[1] = row(QStringLiteral("1"), QStringLiteral("CuO B"), QStringLiteral("Cu"),
                  QStringLiteral("CuO_B"), QStringLiteral("Step"));
    QVERIFY(startMeasuringTheFirst(rig, rows));
    Body *b = m_body.get();
    const QList<ScheduleEntry *> es = b->schedule();
    ScheduleEntry *a = es[0], *bEntry = es[1], *c = es[2];

    // A new entry above the one being measured: the colour and the number stay with it.
    widget<QPushButton>(b, "NewAtTop")->click();
    ScheduleEntry *top = b->schedule().first();
    QCOMPARE(currentNo(b), QStringLiteral("2"));
    QCOMPARE(backgroundOf(formOf(a)), MeasuringLook);
    QCOMPARE(backgroundOf(formOf(top)), QColor());

    // The second entry of the run is the one measured next, now in row 3.
    QVERIFY(waitFor(b, [&] { return startsSent(rig) == 2 && measuring(bEntry); }));
    QCOMPARE(currentNo(b), QStringLiteral("3"));
    QCOMPARE(backgroundOf(formOf(bEntry)), MeasuringLook);
    QCOMPARE(backgroundOf(formOf(a)), EndedWellLook);
    QCOMPARE(backgroundOf(formOf(top)), QColor());

    // Cut during its measurement: shown in the cut buffer, still measuring; no number beyond the
    // list.
    emit formOf(bEntry)->cut();
    QVERIFY(b->cutBufferWindow()->isAncestorOf(formOf(bEntry)));
    QCOMPARE(backgroundOf(formOf(bEntry)), MeasuringLook);
    QCOMPARE(currentNo(b), QStringLiteral("cut"));
    // Entries loaded below the list meanwhile are not run and not coloured.
    widget<QCheckBox>(b, "ClearOnLoad")->setChecked(false);
    QVERIFY(b->loadScheduleFile(
        rig.writeSchedule({row(QStringLiteral("3"), QStringLiteral("Late"), QStringLiteral("Fe"),
                               QStringLiteral("late"))})));
    ScheduleEntry *late = b->schedule().last();
    QCOMPARE(currentNo(b), QStringLiteral("cut"));

    QVERIFY(waitFor(b, [&] { return !b->runProgress()->isRunning() && currentNo(b) == "-"; }));
    QCOMPARE(backgroundOf(formOf(bEntry)), EndedWellLook);
    QCOMPARE(backgroundOf(formOf(c)), EndedWellLook);
    QCOMPARE(backgroundOf(formOf(late)), QColor());
    QCOMPARE(backgroundOf(formOf(top)), QColor());
    // The target measured the run's three entries, Fe never.
    const QStringList commands = rig.commands();
    QCOMPARE(countOf(commands, QStringLiteral("Start")), 3);
    QCOMPARE(countOf(commands, QStringLiteral("SelectAtom 26")), 0);
    // The report names the entry that was measured second: the one cut meanwhile.
    QStringList lines;
    QVERIFY(waitFor(
        b, [&] { return (lines = reportEntryLines(b)).size() == 3; }, false, StartMs));
    QVERIFY2(lines[1].startsWith(QStringLiteral("entry,2,CuO B,")), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith(QStringLiteral("entry,3,ZnO,")), qPrintable(lines[2]));
}

void TestRunView::startDuringARunIsIgnored_data()
{
    QTest::addColumn<bool>("invalidEntry");
    QTest::newRow("an entry is invalid") << true;
    QTest::newRow("every entry is valid") << false;
}

void TestRunView::startDuringARunIsIgnored()
{
    QFETCH(bool, invalidEntry);
    Rig rig;
    QVERIFY(startMeasuringTheFirst(rig, stepScanFirst()));
    Body *b = m_body.get();
    const QList<ScheduleEntry *> es = b->schedule();
    if (invalidEntry)
        formOf(es[2])->HolderNo->clear();
    QSignalSpy logged(b, &Body::logged);
    const int sent = int(rig.commands().size());

    widget<QPushButton>(b, "Go")->click();
    QVERIFY(b->runNoticeBox());
    QVERIFY(b->runNoticeBox()->isVisible());
    QCOMPARE(b->runNoticeBox()->text(),
             QStringLiteral("A run is going on: Start is ignored. Stop the run first."));
    QVERIFY(logged.takeFirst()[0].toString().startsWith(QStringLiteral("Operator: Start pressed")));
    QCOMPARE(logged.size(), 1);
    QTest::qWait(300);                     // what a Start would have sent would be there by now
    QCOMPARE(rig.commands().size(), sent); // no "Stop", no second "SetAutoModeEnable 0"
    QVERIFY(measuring(es[0]));
    QCOMPARE(backgroundOf(formOf(es[0])), MeasuringLook);
    QCOMPARE(b->execCtrl()->errMsg(), QString());
    b->runNoticeBox()->hide();
    if (invalidEntry)
        formOf(es[2])->HolderNo->setText(
            QStringLiteral("2")); // put right before the run reaches it

    // The run goes on to its end as if nothing had been pressed.
    QVERIFY(waitFor(b, [&] { return !b->runProgress()->isRunning() && currentNo(b) == "-"; }));
    QCOMPARE(countOf(rig.commands(), QStringLiteral("Start")), 3);
    for (ScheduleEntry *e : es)
        QCOMPARE(backgroundOf(formOf(e)), EndedWellLook);
}

void TestRunView::resumeAfterTheListWasReplaced_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("refused");
    QTest::newRow("Clear, then a new entry") << "clear" << true;
    QTest::newRow("Load with Clear on Load") << "load" << true;
    QTest::newRow("Load appended") << "append" << false;
}

void TestRunView::resumeAfterTheListWasReplaced()
{
    QFETCH(QString, how);
    QFETCH(bool, refused);
    Rig rig;
    QVERIFY(startMeasuringTheFirst(rig, stepScanFirst()));
    Body *b = m_body.get();
    const QList<ScheduleEntry *> old = b->schedule();
    widget<QPushButton>(b, "Stop")->click();
    QVERIFY(waitFor(
        b, [&] { return !b->runProgress()->isRunning() && currentNo(b) == "-"; }, false));
    QVERIFY(rig.waitForCommand(QStringLiteral("Stop"), 1, StartMs));

    const QString iron = rig.writeSchedule({row(QStringLiteral("3"), QStringLiteral("Fe foil"),
                                                QStringLiteral("Fe"), QStringLiteral("fe"))});
    if (how == QLatin1String("clear")) {
        widget<QPushButton>(b, "Clear")->click();
        widget<QPushButton>(b, "NewAtBottom")->click();
    } else {
        widget<QCheckBox>(b, "ClearOnLoad")->setChecked(how == QLatin1String("load"));
        QVERIFY(b->loadScheduleFile(iron));
    }
    const int sent = int(rig.commands().size());
    widget<QRadioButton>(b, "ResumeFromNext")->setChecked(true);
    widget<QPushButton>(b, "Resume")->click();
    if (!refused) {
        // The run's own entries are still in the schedule: it goes on with them.
        QVERIFY(waitFor(b, [&] { return startsSent(rig) == 3 && !b->runProgress()->isRunning(); }));
        QCOMPARE(backgroundOf(formOf(old[2])), EndedWellLook);
        QVERIFY(!b->runNoticeBox());
        return;
    }
    QVERIFY(b->runNoticeBox() && b->runNoticeBox()->isVisible());
    QVERIFY2(b->runNoticeBox()->text().contains(QStringLiteral("Start runs the new schedule.")),
             qPrintable(b->runNoticeBox()->text()));
    QTest::qWait(300);
    QCOMPARE(rig.commands().size(), sent); // nothing of the entries in the cut buffer was sent
    QVERIFY(!b->runProgress()->isRunning());
    for (ScheduleEntry *e : b->schedule())
        QCOMPARE(backgroundOf(formOf(e)), QColor());

    // Start runs the new list.
    if (how == QLatin1String("clear"))
        QVERIFY(b->loadScheduleFile(iron));
    widget<QPushButton>(b, "Go")->click();
    QVERIFY(waitFor(b, [&] {
        return countOf(rig.commands(), QStringLiteral("SelectAtom 26")) == 1 &&
               !b->runProgress()->isRunning() && currentNo(b) == "-";
    }));
    QCOMPARE(backgroundOf(formOf(b->schedule().last())), EndedWellLook);
    QCOMPARE(countOf(rig.commands().mid(sent), QStringLiteral("SelectAtom 29")), 0);
}

void TestRunView::refusedStartKeepsTheLastRun_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("an invalid entry") << "invalid";
    QTest::newRow("the target away") << "target";
}

void TestRunView::refusedStartKeepsTheLastRun()
{
    // A Start that does not run leaves the stopped run as it was: the window still shows what
    // it measured (Resume goes on with it), and the log says why nothing started.
    QFETCH(QString, why);
    Rig rig;
    QVERIFY(startMeasuringTheFirst(rig, stepScanFirst()));
    Body *b = m_body.get();
    const QList<ScheduleEntry *> es = b->schedule();
    widget<QPushButton>(b, "Stop")->click();
    QVERIFY(waitFor(
        b, [&] { return !b->runProgress()->isRunning() && currentNo(b) == "-"; }, false));
    QCOMPARE(backgroundOf(formOf(es[0])), StoppedLook);
    QVERIFY(rig.waitForCommand(QStringLiteral("Stop"), 1, StartMs));

    if (why == QLatin1String("invalid")) {
        formOf(es[2])->TargetElm->setText(QStringLiteral("Xq"));
    } else {
        rig.target().kill();
        QVERIFY(rig.waitForTargetEnd());
        QVERIFY(waitFor(
            b, [&] { return !b->execCtrl()->isOn(ExecCtrl::TargetReady); }, false, StartMs));
    }
    const int sent = int(rig.commands().size());
    widget<QPushButton>(b, "Go")->click();
    QVERIFY(waitFor(
        b, [&] { return b->execCtrl()->isOn(ExecCtrl::ErrStartingXafsMeas); }, false, StartMs));
    QVERIFY(waitFor(
        b,
        [&] { return b->logArea()->displayedText().contains(QStringLiteral("Start refused: ")); },
        false, StartMs));
    QVERIFY(!b->runProgress()->isRunning());
    QCOMPARE(rig.commands().size(), sent);
    QCOMPARE(b->runProgress()->state(es[0]), State::Stopped);
    QCOMPARE(backgroundOf(formOf(es[0])), StoppedLook);
    QCOMPARE(formOf(es[0])->toolTip(), QStringLiteral("Stopped by the operator"));
}

void TestRunView::startWithdrawsTheLastRunsPrompts()
{
    // Stopped while copper's prompts wait; the first entry is changed to zinc and started
    // again: the window asks for zinc's setup, not copper's, and the run goes on once it is done.
    Rig rig;
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    m_body = openWindow(rig, threeEntries());
    QVERIFY(m_body);
    Body *b = m_body.get();
    widget<QPushButton>(b, "Go")->click();
    QVERIFY(waitFor(
        b, [&] { return b->prompter()->prompts().size() == 3; }, false, StartMs));
    widget<QPushButton>(b, "Stop")->click();
    QVERIFY(waitFor(
        b, [&] { return !b->runProgress()->isRunning(); }, false, StartMs));
    formOf(b->schedule().first())->TargetElm->setText(QStringLiteral("Zn"));
    QVERIFY(rig.waitForCommand(QStringLiteral("Stop"), 1, StartMs));
    const qsizetype sent = rig.commands().size();

    widget<QPushButton>(b, "Go")->click();
    QVERIFY(waitFor(
        b,
        [&] {
            const QList<Prompt *> ps = b->prompter()->prompts();
            return ps.size() == 3 && std::all_of(ps.begin(), ps.end(), [](Prompt *p) {
                       return !p->message().contains(QStringLiteral("Cu-K"));
                   });
        },
        false, StartMs));
    QVERIFY(waitFor(b, [&] { return startsSent(rig) == 1; }));
    const QStringList atoms = rig.commands().mid(sent).filter(QStringLiteral("SelectAtom"));
    QVERIFY(!atoms.isEmpty());
    QCOMPARE(atoms.first(), QStringLiteral("SelectAtom 30")); // nothing of copper before zinc
}

void TestRunView::promptsCanBeFoundAndAreNotDoubled()
{
    Rig rig;
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    m_body = openWindow(rig, threeEntries());
    QVERIFY(m_body);
    Body *b = m_body.get();
    Prompter *prompter = b->prompter();
    auto *waiting = widget<QPushButton>(b, "PromptsWaiting");
    QVERIFY(waiting->isHidden());

    widget<QPushButton>(b, "Go")->click();
    QVERIFY(waitFor(
        b, [&] { return prompter->pendingCount() == 3; }, false));
    QVERIFY(prompter->isVisible());
    QVERIFY(!waiting->isHidden());
    QCOMPARE(waiting->text(), QStringLiteral("3 operator action(s) waiting"));
    // Closed by the operator: the run is held, and the main window leads back to it.
    prompter->close();
    QVERIFY(!prompter->isVisible());
    QVERIFY(!waiting->isHidden());
    waiting->click();
    QVERIFY(prompter->isVisible());

    // Stop and Resume: the window never holds a request twice, and the report has a line for
    // each prompt the window showed, and one more with its Ok for each of the three it wrote
    // unconfirmed at the Stop.
    QSignalSpy added(prompter, &Prompter::promptAdded);
    int most = 0;
    connect(prompter, &Prompter::stat, this, [&most](int n) { most = std::max(most, n); });
    widget<QPushButton>(b, "Stop")->click();
    QVERIFY(waitFor(
        b, [&] { return !b->runProgress()->isRunning(); }, false));
    widget<QRadioButton>(b, "ResumeFromHere")->setChecked(true);
    widget<QPushButton>(b, "Resume")->click();
    QVERIFY(waitFor(
        b, [&] { return b->runProgress()->isRunning(); }, false));
    QTest::qWait(300);
    QCOMPARE(prompter->pendingCount(), 3);
    QCOMPARE(waiting->text(), QStringLiteral("3 operator action(s) waiting"));

    QVERIFY(waitFor(b, [&] { return !b->runProgress()->isRunning() && currentNo(b) == "-"; }));
    QVERIFY(waiting->isHidden());
    QVERIFY(most <= 3);
    QCOMPARE(countOf(rig.commands(), QStringLiteral("Start")), 3);
    QFile report(b->runRecorder()->reportPath());
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QStringList prompts = QString::fromUtf8(report.readAll())
                                    .split(QLatin1Char('\n'))
                                    .filter(QRegularExpression(QStringLiteral("^prompt,")));
    QCOMPARE(prompts.size(), 3 + int(added.size()) + 3);
}

// The report follows the prompt window: a request raised again while it waits is one line;
// one written unconfirmed when the run stopped gets a second line with its Ok.
void TestRunView::reportCountsARepeatedPromptOnce()
{
    QTemporaryDir dir;
    RunRecorder recorder;
    recorder.setFolderSource([&dir] { return dir.path(); });
    recorder.noticeRunStarted({});
    recorder.noticePrompt(QStringLiteral("gases"), PromptICGases);
    recorder.noticePrompt(QStringLiteral("gases"), PromptICGases);
    recorder.noticeFinished(true); // stopped while it waits: written without its Ok
    recorder.noticePrompt(QStringLiteral("gases"), PromptICGases); // raised again on Resume
    recorder.noticePromptOk(PromptICGases);
    recorder.noticePrompt(QStringLiteral("gases"), PromptICGases); // a new request after the Ok
    recorder.noticePromptOk(PromptICGases);
    QFile report(recorder.reportPath());
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QStringList prompts = QString::fromUtf8(report.readAll())
                                    .split(QLatin1Char('\n'))
                                    .filter(QRegularExpression(QStringLiteral("^prompt,")));
    QCOMPARE(prompts.size(), 3);
    QVERIFY2(prompts.at(0).contains(QStringLiteral(",,,,IC gases,")), qPrintable(prompts.at(0)));
    QVERIFY2(!prompts.at(1).contains(QStringLiteral(",,,,IC gases,")), qPrintable(prompts.at(1)));
}

QTEST_MAIN(TestRunView)
#include "tst_runview.moc"
