/*
 * Drives the main window through its buttons, fields and signals and compares what comes back: log
 * lines, form colours, the panel's message and the commands sent. The tests work without a server:
 * a run is played by a PublishedRun or by emitting the engine's signals by hand. The engine lives
 * in a worker thread, so what passes through it is awaited with the QTRY macros, and flushEngine()
 * comes before a check that nothing was sent. What the window does by itself is compared right
 * after the click. Signal spies record from their construction on, so they are set up before the
 * press they watch.
 */
#include "bodytestcase.h"
#include "exec/runstate.h"
#include "publishedrun.h"

class TestBody : public BodyTestCase
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, but init() and cleanup() around each test
    // function and each of its data rows, so rows share no window.
    void initTestCase() { setUpCase(); }
    void init() { setUpBody(); }
    void cleanup() { tearDownBody(); }

    // Run control.
    void startWithAnInvalidEntryIsRefused();
    void refusedStartNamesTheInvalidEntries_data();
    void refusedStartNamesTheInvalidEntries();
    void startWithValidEntriesHandsThemOver();
    void refusedStartsAreSignalled();
    void startChecksABlockFileAgain();
    void stopWhileIdleSendsNothing();
    void resumeModes_data();
    void resumeModes();
    void operatorPressesAreLogged_data();
    void operatorPressesAreLogged();
    void progressColoursTheEntries_data();
    void progressColoursTheEntries();
    void formsBuiltDuringARunShowWhatItDid();
    void unreadableCurrentNoColoursNothing();
    void stageNameFollowsTheEngine();
    void visibilities();

    void closingEndsTheWorkerThread();
};

// ---- run control ---------------------------------------------------------------------------

void TestBody::startWithAnInvalidEntryIsRefused()
{
    // Three entries for three cases: A stays valid, B is emptied without being validated, and C
    // has a recorded error whose field is corrected afterwards. Start has to judge the values as
    // they are now, so B alone may be named.
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    ScheduleEntry *c = addAtBottom("C");
    form(b)->HolderNo->clear(); // not validated yet: Start finds the error
    form(c)->HolderNo->clear();
    c->validate();
    form(c)->HolderNo->setText(
        QStringLiteral("3")); // fixed but not validated again: Start validates it
    for (ScheduleEntry *e : {a, b, c})
        setBackground(form(e), EndedWellLook);
    // Both spies start after the entries are prepared, so that only what the press itself causes
    // is counted.
    QSignalSpy started(m_body.get(), &Body::startExec);
    QSignalSpy logged(m_body.get(), &Body::logged);
    button("Go")->click();

    // Entries are numbered from 1 in messages: B has index 1 in the schedule and is "Entry 2".
    const QString refusal = QStringLiteral(
        "Some invalid values are in the Schedule. Entry 2: Holder No. must be specified.");
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), refusal);
    // The log says it too, for a run nobody watches, after the operator's press.
    QVERIFY(logged.takeFirst()[0].toString().startsWith(QStringLiteral("Operator: Start pressed")));
    // takeFirst() above has removed the operator's line, so the refusal is now at index 0 and must
    // be the one line left.
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("Start refused: ") + refusal);
    QCOMPARE(logged[0][1].value<QColor>(), QColor(Qt::red));
    QVERIFY(m_body->execCtrl()->isOn(ExecCtrl::ErrStartingXafsMeas));
    QCOMPARE(started.size(), 0);
    // Nothing started: the looks of the last run stay (Resume can still go on with it).
    for (ScheduleEntry *e : {a, b, c})
        QCOMPARE(backgroundOf(form(e)), EndedWellLook);
    // The test has not validated B since emptying it, so its error can come only from Start's own
    // check. C's old error must be gone for the same reason.
    QVERIFY(b->hasErrors());
    QVERIFY(!c->hasErrors());
    QCOMPARE(logged.size(), 1);
    QCOMPARE(logged[0][0].toString(), QStringLiteral("Start refused: ") + refusal);
    // Lets the engine work off what is queued for it; without this a command still on its way
    // would be missed by the count below.
    flushEngine();
    QCOMPARE(m_sent->size(), 0);

    // The message goes once the fault is fixed, not before.
    form(a)->HolderNo->clear();
    // A gets its error before B loses its own, so the schedule is at no moment free of errors. In
    // the other order the message would go in between and the next comparison would fail.
    a->validate();
    form(b)->HolderNo->setText(QStringLiteral("2"));
    b->validate();
    flushEngine();
    // The text still names Entry 2 although the fault is now in Entry 1: the message is not
    // rewritten as errors move, it stays until the last one is gone.
    QCOMPARE(m_body->execCtrl()->errMsg(), refusal); // A has an error now
    form(a)->HolderNo->setText(QStringLiteral("1"));
    a->validate();
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), QString());
    QTRY_VERIFY(!m_body->execCtrl()->isOn(ExecCtrl::ErrStartingXafsMeas));
    // Mending the schedule takes the message away but does not make up for the refused Start; the
    // operator has to press again.
    QCOMPARE(started.size(), 0);
}

void TestBody::startChecksABlockFileAgain()
{
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    // The counts agree with the lines: QN 2 goes with QB 0 to 2, and SN 1 with SB 0 and 1. The
    // file has to be valid, so that B passes its first check and the later refusal can come only
    // from the missing file.
    const QString file = writeFile(QStringLiteral("blocks.prm"),
                                   "U 0\nQN 2\nQB 0 8700 20 1\nQB 1 8900 50 2\nQB 2 9100 0 0\n"
                                   "SN 1\nSB 0 8700 20 1\nSB 1 9100 0 0\n");
    b->setChoice(EntryField::BlockDefType, 1);
    b->setText(EntryField::BlockDefFile, file);
    b->finishText(EntryField::BlockDefFile);
    a->validate();
    b->validate();
    QVERIFY2(!b->hasErrors(), qPrintable(b->errors().join(u'|')));
    // Neither entry changed since its checks, but B's file went.
    QVERIFY(QFile::remove(file));
    // No entry is touched between here and the press. A Start that relied on the results of the
    // earlier validation would let the run begin.
    QSignalSpy started(m_body.get(), &Body::startExec);
    button("Go")->click();
    // Only the beginning is compared, up to the entry's number; the wording of the file error
    // after it is left open here.
    QTRY_VERIFY(m_body->execCtrl()->errMsg().startsWith(
        QStringLiteral("Some invalid values are in the Schedule. Entry 2: ")));
    QCOMPARE(started.size(), 0);
}

void TestBody::refusedStartNamesTheInvalidEntries_data()
{
    QTest::addColumn<QList<int>>("invalid"); // rows (from 1) without a holder, of ten
    // Put directly after the full stop of the common first sentence, hence the blank at the
    // beginning.
    QTest::addColumn<QString>("named");
    QTest::newRow("one") << QList<int>{7} << " Entry 7: Holder No. must be specified.";
    QTest::newRow("two")
        << QList<int>{1, 10}
        << " Entry 1: Holder No. must be specified. Entry 10: Holder No. must be specified.";
    // Five entries are named at most. With seven invalid ones, 1 to 5 get their text and the rest
    // is counted: 7 - 5 = 2.
    QTest::newRow("seven: five named, two counted")
        << QList<int>{1, 2, 3, 4, 5, 6, 7}
        << " Entry 1: Holder No. must be specified. Entry 2: Holder No. must be specified. Entry "
           "3: Holder No. "
           "must be specified. Entry 4: Holder No. must be specified. Entry 5: Holder No. must be "
           "specified. 2 "
           "more entries have errors.";
}

void TestBody::refusedStartNamesTheInvalidEntries()
{
    QFETCH(QList<int>, invalid);
    QFETCH(QString, named);
    QList<ScheduleEntry *> es;
    // Ten entries, "a" to "j", so that the row for two entries can reach a two-digit number and
    // the last place.
    for (int i = 0; i < 10; ++i)
        es << addAtBottom(QString(QChar(u'a' + i)));
    // Rows count from 1 and the list from 0: row 10 is es[9].
    for (int row : invalid)
        form(es[row - 1])->HolderNo->clear();
    button("Go")->click();
    QTRY_COMPARE(m_body->execCtrl()->errMsg(),
                 QStringLiteral("Some invalid values are in the Schedule.") + named);
    // Cutting the faulty entries away fixes the schedule too.
    for (int row : invalid)
        emit form(es[row - 1])->cut();
    // The cuts go by the entries kept in es, not by their place in the schedule. For rows 1 and 10
    // the second cut still hits the tenth entry, although it has moved up to place 9 by then.
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), QString());
}

void TestBody::startWithValidEntriesHandsThemOver()
{
    ScheduleEntry *a = addAtBottom("A");
    ScheduleEntry *b = addAtBottom("B");
    // Data files of their own: entries writing one file have warnings, and Start asks first.
    form(b)->DataFile->setText(QStringLiteral("b.dat"));
    b->validate();
    QSignalSpy started(m_body.get(), &Body::startExec);
    button("Go")->click();
    // Compared without waiting: the window emits the signal within the click, before the engine
    // has had its say.
    QCOMPARE(started.size(), 1);
    // The signal carries the schedule's own entries, not copies, in the order of the schedule.
    QCOMPARE(started[0][0].value<QList<ScheduleEntry *>>(), (QList<ScheduleEntry *>{a, b}));
    // Without a server the engine refuses; it says so and sends nothing.
    QTRY_COMPARE(m_body->execCtrl()->errMsg(), QStringLiteral("Not connected to Tarvo."));
    flushEngine();
    QCOMPARE(m_sent->size(), 0);
}

// The unattended mode ends on this signal: every refusal once, by the check or by the engine,
// also one whose message is on the panel already.
void TestBody::refusedStartsAreSignalled()
{
    QSignalSpy refused(m_body.get(), &Body::startRefused);
    ScheduleEntry *a = addAtBottom("A");
    form(a)->HolderNo->clear();
    button("Go")->click();
    // The window's own check refuses within the click, so the count is right at once. The engine's
    // refusals further down arrive later and are awaited.
    QCOMPARE(refused.size(), 1);
    QCOMPARE(
        refused[0][0].toString(),
        QStringLiteral(
            "Some invalid values are in the Schedule. Entry 1: Holder No. must be specified."));
    form(a)->HolderNo->setText(QStringLiteral("1"));
    a->validate();
    flushEngine();
    // Correcting the entry clears the message on the panel but must not count as another refusal.
    QCOMPARE(refused.size(), 1);
    // k is the total expected after the press. One refusal is recorded already, so the first press
    // here makes it 2 and the second 3, both with the same text.
    for (int k = 2; k <= 3; ++k) {
        button("Go")->click();
        QTRY_COMPARE(refused.size(), k);
        QCOMPARE(refused.last()[0].toString(), QStringLiteral("Not connected to Tarvo."));
    }
    // The loop would also pass if a refusal were signalled a second time a little later; flushing
    // first and counting again catches that.
    flushEngine();
    QCOMPARE(refused.size(), 3);
}

void TestBody::stopWhileIdleSendsNothing()
{
    addAtBottom("A");
    QSignalSpy finished(m_body->engine(), &Exec::finished);
    button("Stop")->click();
    flushEngine();
    QCOMPARE(m_sent->size(), 0);
    // A finished() without a run would make the window treat an idle schedule as one that has just
    // ended.
    QCOMPARE(finished.size(), 0);
    QCOMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
}

void TestBody::resumeModes_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("mode");
    // The modes are kept as int, so that a plain int column can carry them; the signal's argument
    // is converted the same way before it is compared.
    QTest::newRow("here") << "ResumeFromHere" << int(Exec::ResumeFromHere);
    QTest::newRow("begin") << "ResumeFromInit" << int(Exec::ResumeFromInit);
    QTest::newRow("next") << "ResumeFromNext" << int(Exec::ResumeFromNext);
}

void TestBody::resumeModes()
{
    QFETCH(QString, radio);
    QFETCH(int, mode);
    QVERIFY(m_body->findChild<QRadioButton *>("ResumeFromNext")->isChecked()); // at start
    ScheduleEntry *a = addAtBottom("A");
    // Stands for the colour left by an earlier run, so that a Resume that wiped the colours would
    // be noticed.
    setBackground(form(a), EndedBadlyLook);
    m_body->findChild<QRadioButton *>(radio)->setChecked(true);
    // Each checked button adds 1. A sum of 1 shows that choosing one has released the one checked
    // at start; for "next", which is that one, nothing changes.
    int checked = 0;
    for (const char *name : {"ResumeFromHere", "ResumeFromInit", "ResumeFromNext"})
        checked += m_body->findChild<QRadioButton *>(name)->isChecked();
    QCOMPARE(checked, 1);
    QSignalSpy resumed(m_body.get(), &Body::resumeExec);
    button("Resume")->click();
    QCOMPARE(resumed.size(), 1);
    QCOMPARE(int(resumed[0][0].value<Exec::ResumeMode>()), mode);
    QCOMPARE(backgroundOf(form(a)), EndedBadlyLook); // Resume leaves the colours alone
}

void TestBody::operatorPressesAreLogged_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("radio"); // the resume choice checked first
    QTest::addColumn<QString>("line");
    QTest::newRow("Stop") << "Stop"
                          << ""
                          << "Operator: Stop pressed.";
    QTest::newRow("Stop after this entry") << "StopAfter"
                                           << ""
                                           << "Operator: Stop after this entry on.";
    QTest::newRow("Go on after an error") << "GoOnAfterError"
                                          << ""
                                          << "Operator: Go on after an error on.";
    QTest::newRow("Resume here") << "Resume"
                                 << "ResumeFromHere"
                                 << "Operator: Resume pressed (from where this entry stopped).";
    QTest::newRow("Resume begin") << "Resume"
                                  << "ResumeFromInit"
                                  << "Operator: Resume pressed (from the beginning of this entry).";
    QTest::newRow("Resume next") << "Resume"
                                 << "ResumeFromNext"
                                 << "Operator: Resume pressed (from the next entry).";
    // An empty button name means that nothing is clicked: the test emits the panel's confirmation
    // signal itself.
    QTest::newRow("Release Hold") << ""
                                  << ""
                                  << "Operator: Release Hold confirmed.";
}

void TestBody::operatorPressesAreLogged()
{
    QFETCH(QString, pressed);
    QFETCH(QString, radio);
    QFETCH(QString, line);
    // The choice is made before the spy exists, so that anything logged for the choice cannot take
    // the place of the line for the press.
    if (!radio.isEmpty())
        m_body->findChild<QRadioButton *>(radio)->setChecked(true);
    QSignalSpy logged(m_body.get(), &Body::logged);
    if (pressed.isEmpty()) {
        emit m_body->execCtrl()->releaseConfirmed();
    } else {
        // Looked up by the common base class, because the names cover push buttons as well as
        // switches that go on and off.
        auto *b = m_body->findChild<QAbstractButton *>(pressed);
        QVERIFY(b);
        b->setEnabled(true); // "Stop after this entry" is enabled only while a run goes on
        b->click();
    }
    QVERIFY(!logged.isEmpty());
    // Only the first line counts: the press is logged before what follows from it, and further
    // lines may come after.
    QCOMPARE(logged.first().first().toString(), line);
}

void TestBody::progressColoursTheEntries_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QColor>("ended");
    // Kept as int like the result; the test turns it back into the enum for the comparison.
    QTest::addColumn<int>("state");
    using S = RunProgress::EntryState;
    QTest::newRow("ended well") << int(Exec::EntryEndedWell) << EndedWellLook << int(S::EndedWell);
    QTest::newRow("ended with an error")
        << int(Exec::EntryEndedWithError) << EndedBadlyLook << int(S::EndedWithError);
    QTest::newRow("stopped by the operator")
        << int(Exec::EntryStopped) << StoppedLook << int(S::Stopped);
}

void TestBody::progressColoursTheEntries()
{
    QFETCH(int, result);
    QFETCH(QColor, ended);
    QFETCH(int, state);
    QList<ScheduleEntry *> es;
    // Thirty rows are more than the window can show, so the running one has to be scrolled to. The
    // letters start again after "z": entry 27 is "a" once more.
    for (int i = 0; i < 30; ++i)
        es << addAtBottom(QString(QChar(u'a' + i % 26)));
    m_body->resize(1200, 700);
    m_body->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_body.get()));

    QList<QObject *> run;
    for (ScheduleEntry *e : es)
        run << e;
    PublishedRun engine(m_body.get());
    engine.start(run);
    // PublishedRun counts entries from 0 while the window shows them from 1: open(27) below
    // appears as "28" in CurrentNo.
    engine.open(26);
    engine.end(26, Exec::EntryEndedWell);
    engine.open(27);
    QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("28"));
    QCOMPARE(backgroundOf(form(es[27])), RunningLook);
    // An invalid QColor means that the form has no background of its own. Entry 1 was neither
    // opened nor ended in this run and so stays plain.
    QCOMPARE(backgroundOf(form(es[0])), QColor());
    QCOMPARE(backgroundOf(form(es[26])), EndedWellLook); // keeps its look while the next one runs
    auto *scroll = m_body->findChild<QAbstractScrollArea *>("MainScroll");
    QVERIFY(scroll->verticalScrollBar()->value() > 0);   // scrolled down to the running entry
    QCOMPARE(scroll->horizontalScrollBar()->value(), 0); // its number and sample stay in view
    // Rows are placed in the view itself, where they show.
    QWidget *running = m_body->scheduleList()->builtForm(es[27]);
    // builtForm() gives null where no form exists yet. form() would build one, and the check that
    // the view has placed a form here could not fail.
    QVERIFY(running);
    QVERIFY(scroll->viewport()->rect().intersects(running->geometry()));
    // Scrolled down to it: shown whole, with a margin of 50 pixels below it.
    QVERIFY(running->geometry().top() >= 0);
    // The row's bottom plus the margin meets the bottom of the view. In a view 600 pixels high, a
    // row of 150 has its top at 400: 400 + 150 + 50 = 600.
    QCOMPARE(running->geometry().top() + running->height() + 50, scroll->viewport()->height());

    engine.end(27, result, QStringLiteral("refused"));
    // The run as a whole counts as good only in the row where the entry ended well; the two other
    // rows end it with false.
    engine.stop(result == Exec::EntryEndedWell);
    // The dash shows that the end of the run has reached the window. After that the colours can be
    // compared without waiting.
    QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
    QCOMPARE(backgroundOf(form(es[27])), ended);
    QCOMPARE(backgroundOf(form(es[26])), EndedWellLook);
    QCOMPARE(m_body->runProgress()->state(es[27]), RunProgress::EntryState(state));
    m_body->hide();
}

void TestBody::formsBuiltDuringARunShowWhatItDid()
{
    // Entries as data: the window is not shown, and only the top row has a form (the list
    // learns its row height from it).
    QList<ScheduleEntry *> es;
    QList<QObject *> run;
    for (int i = 0; i < 4; ++i) {
        // The button is pressed directly and form() is not called, because that would build the
        // forms which this test needs to be absent.
        button("NewAtBottom")->click();
        es << m_body->schedule().last();
        run << es.last();
    }
    PublishedRun engine(m_body.get());
    engine.start(run);
    // Entry 0 is passed over since its form exists already. Of the others, 1 ends with an error, 2
    // is left running and 3 waits, so the three forms built later each have a different state to
    // show.
    engine.open(1);
    engine.end(1, Exec::EntryEndedWithError, QStringLiteral("refused"));
    engine.open(2);
    QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("3"));
    // Checks the ground the test stands on: if these forms were built already, they could have
    // been coloured as the run went along, and nothing would be shown about late building.
    for (int i = 1; i < 4; ++i)
        QVERIFY(!m_body->scheduleList()->builtForm(es[i]));

    // Built now, each form shows how its entry stands in the run.
    QCOMPARE(backgroundOf(form(es[1])), EndedBadlyLook);
    // The tooltip carries the reason that was given when the entry ended, long before there was a
    // form to put it on.
    QCOMPARE(form(es[1])->toolTip(), QStringLiteral("Ended in error: refused"));
    QCOMPARE(backgroundOf(form(es[2])), RunningLook);
    QCOMPARE(backgroundOf(form(es[3])), QColor());
    // The measured entry's form takes no typing, though it was built after its start.
    ScheduleEdit *measured = form(es[2]);
    const QString sample = es[2]->text(EntryField::SampleId);
    QTest::keyClicks(measured->SampleId, QStringLiteral("zz"));
    // The field and the entry behind it are both checked: a field that refused the keys while the
    // data changed, or the reverse, would be caught.
    QCOMPARE(measured->SampleId->text(), sample);
    QCOMPARE(es[2]->text(EntryField::SampleId), sample);
    // The counterpart: an entry whose turn has not come can still be edited during the run, and
    // the typing reaches its data.
    const QString waiting = es[3]->text(EntryField::SampleId);
    QTest::keyClicks(form(es[3])->SampleId, QStringLiteral("zz"));
    QCOMPARE(es[3]->text(EntryField::SampleId), waiting + QStringLiteral("zz"));

    engine.end(2, Exec::EntryEndedWell);
    engine.stop(true);
    QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
    // A form built in the middle of the run must also follow what comes afterwards, not just show
    // the state at the time it was built.
    QCOMPARE(backgroundOf(form(es[2])), EndedWellLook);
}

void TestBody::unreadableCurrentNoColoursNothing()
{
    ScheduleEntry *a = addAtBottom("A");
    // With one entry in the schedule these are a text that is no number, a number below the first
    // row and a number past the last. None of them may lead to a row to colour.
    for (const QString &text : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("2")}) {
        lineEdit("CurrentNo")->setText(text); // the field is not read-only
        emit m_body->engine()->finished(false);
        // The end of the run puts the dash back whatever stood in the field, so each round starts
        // from a changed text.
        QTRY_COMPARE(lineEdit("CurrentNo")->text(), QStringLiteral("-"));
        QCOMPARE(backgroundOf(form(a)), QColor());
    }
}

void TestBody::stageNameFollowsTheEngine()
{
    QVERIFY(lineEdit("StageName")->isReadOnly());
    QVERIFY(!lineEdit("CurrentNo")->isReadOnly());
    // The field shows the stage of the published run state, as the engine sends it out.
    RunState state;
    state.running = true;
    state.stage = RunStage::MoveMonoAndHolder;
    state.stageText = QStringLiteral("Moving Mono");
    // Sent from the engine's side, the state has to cross from its thread to the window, so the
    // field is awaited. The publish() calls below act at once in the window's thread.
    emit m_body->engine()->runStateChanged(state);
    QTRY_COMPARE(lineEdit("StageName")->text(), QStringLiteral("Moving Mono"));
    // A text longer than the field shows its start, where it says what the stage is.
    const QString longer = QStringLiteral("Waiting for the end of the measurement of block 3 of 4");
    state.stageText = longer;
    m_body->runState()->publish(state);
    QCOMPARE(lineEdit("StageName")->text(), longer);
    QCOMPARE(lineEdit("StageName")->cursorPosition(), 0);
    // A change elsewhere in the state leaves the field alone.
    lineEdit("StageName")->setCursorPosition(5);
    // Only a lamp changes and the stage text stays the same. If the field were written again, its
    // cursor would be back at 0 instead of 5.
    state.setLamp(RunLamp::InXafsMeas, true);
    m_body->runState()->publish(state);
    QCOMPARE(lineEdit("StageName")->cursorPosition(), 5);
}

void TestBody::visibilities()
{
    LogArea *logArea = m_body->logArea();
    QWidget *tarvoFrame = m_body->findChild<QWidget *>("TarvoFrame");
    QVERIFY(logArea->isWindow());
    QCOMPARE(logArea->lineLimit(), 2000u);
    // isHidden() tells whether a widget itself is hidden. isVisible() would be false for all parts
    // of the main window here, since the window is not shown; the log area is a window of its own,
    // so isVisible() works for it below.
    QVERIFY(logArea->isHidden());
    QVERIFY(tarvoFrame->isHidden());
    QVERIFY(!m_body->execCtrl()->isHidden());
    QVERIFY(m_body->isAncestorOf(m_body->execCtrl()));
    QVERIFY(checkBox("ShowTarvoLog")->isChecked());
    QVERIFY(checkBox("ShowExecStat")->isChecked());
    for (QWidget *caption : m_body->tarvo()->captionLabels())
        QVERIFY(caption->isHidden());

    checkBox("ShowLog")->setChecked(true);
    QVERIFY(logArea->isVisible());
    // This box was checked while the log was still hidden, so it does not show the log alone;
    // unchecking it hides the log even though ShowLog has just been checked.
    checkBox("ShowTarvoLog")->setChecked(false);
    QVERIFY(logArea->isHidden());
    checkBox("ShowTarvoStat")->setChecked(true);
    QVERIFY(!tarvoFrame->isHidden());
    checkBox("ShowExecStat")->setChecked(false);
    QTRY_VERIFY(m_body->execCtrl()->isHidden()); // through the engine
    logArea->hide();
}

void TestBody::closingEndsTheWorkerThread()
{
    // The thread is fetched before closing, so that the last check need not go through the engine
    // any more.
    QThread *worker = m_body->engine()->thread();
    QVERIFY(worker != QThread::currentThread());
    QVERIFY(worker->isRunning());
    QSignalSpy closed(m_body.get(), &Body::closed);
    m_body->show();
    // close() returns true only if the window accepted it; a window that asked or refused would
    // fail here.
    QVERIFY(m_body->close());
    QCOMPARE(closed.size(), 1);
    // Read without waiting: by the time close() returns, the thread must have ended, not merely
    // been told to end.
    QVERIFY(worker->isFinished());
}

// The include after it is needed because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestBody)
#include "tst_body.moc"
