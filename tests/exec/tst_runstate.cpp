// The run's state as a value: the publisher keeps the latest and gathers the outcomes, and the
// engine sends it out as the run goes.
#include <QtTest>

#include "config/tables.h"
#include "engineharness.h"
#include "exec/runstate.h"

// The first two tests feed hand-made states straight into a RunStatePublisher, the third reads a
// RunState on its own, and the last two let a real engine in an EngineHarness send its states to a
// publisher.
class TestRunState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void publisherTellsOfChangesOnly();
    void publisherGathersOutcomesOfOneRun();
    void waitingForNamesTheHoldingFlagsOnly();
    void engineStateFollowsARun();
    void refusedStartIsInTheState_data();
    void refusedStartIsInTheState();
};

void TestRunState::initTestCase()
{
    // Done before any test connects to the engine, because queued delivery of a signal's arguments
    // needs types the meta-object system knows.
    Exec::registerMetaTypes();
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    // The tables are shared by the whole program, so they are put in place once, ahead of the
    // first engine.
    ConfiguredTables::setInstance(t);
}

void TestRunState::publisherTellsOfChangesOnly()
{
    RunStatePublisher pub;
    QSignalSpy changed(&pub, &RunStatePublisher::changed);
    RunState s;
    pub.publish(s);
    QCOMPARE(changed.size(), 0); // the same as the initial state
    s.setLamp(RunLamp::InXafsMeas, true);
    pub.publish(s);
    // Publishing an equal state a second time must stay silent, so these two calls give one
    // signal.
    pub.publish(s);
    QCOMPARE(changed.size(), 1);
    QVERIFY(pub.state().lamp(RunLamp::InXafsMeas));
    QVERIFY(!pub.state().lamp(RunLamp::TargetIsReady));
    s.stageText = QStringLiteral("In Meas.");
    pub.publish(s);
    // A change of the text alone counts as a change, with the lamps as they were.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(pub.state().stageText, QStringLiteral("In Meas."));
}

void TestRunState::publisherGathersOutcomesOfOneRun()
{
    RunStatePublisher pub;
    RunState s;
    s.runNumber = 1;
    // An end is described by four fields of the state: the entry, its result, its message and
    // endNumber, which goes up by one for every end reported here.
    s.endedEntry = 0;
    s.endedResult = int(Exec::EntryEndedWell);
    s.endNumber = 1;
    pub.publish(s);
    // Entry 1 is skipped on purpose: outcomes holds two items, yet value(2) finds the second, so
    // it is keyed by entry and not by position.
    s.endedEntry = 2;
    s.endedResult = int(Exec::EntryEndedWithError);
    s.endedMessage = QStringLiteral("Er: refused");
    s.endNumber = 2;
    pub.publish(s);
    s.setLamp(RunLamp::ErrRemote, true); // a later change keeps the outcomes
    pub.publish(s);
    QCOMPARE(pub.state().outcomes.size(), 2);
    QCOMPARE(pub.state().outcomes.value(0).result, int(Exec::EntryEndedWell));
    QCOMPARE(pub.state().outcomes.value(2).result, int(Exec::EntryEndedWithError));
    QCOMPARE(pub.state().outcomes.value(2).message, QStringLiteral("Er: refused"));

    // The same entry measured again in the same run: its latest end counts.
    s.endedEntry = 0;
    s.endedResult = int(Exec::EntryMeasuredAgain);
    s.endedMessage.clear();
    // The number moves from 2 to 3, which marks this as a new end although entry 0 has an outcome
    // already.
    s.endNumber = 3;
    pub.publish(s);
    QCOMPARE(pub.state().outcomes.value(0).result, int(Exec::EntryMeasuredAgain));

    // A new run starts with no outcomes.
    RunState next;
    // The run number going from 1 to 2 is what separates the runs; the end fields of this state
    // are left at their defaults.
    next.runNumber = 2;
    pub.publish(next);
    QVERIFY(pub.state().outcomes.isEmpty());
}

void TestRunState::waitingForNamesTheHoldingFlagsOnly()
{
    RunState s;
    // These two lamps only inform: with both lit, the run still counts as not held.
    s.setLamp(RunLamp::TargetIsReady, true);
    s.setLamp(RunLamp::ErrRemote, true);
    QVERIFY(s.waitingFor().isEmpty());
    QVERIFY(!s.isHeld());
    s.setLamp(RunLamp::SHolderIsMoving, true);
    s.setLamp(RunLamp::BusyAskingBlockNum, true);
    // The lists are compared in order, so the holder must come ahead of the block number.
    QCOMPARE(s.waitingFor(),
             (QList<RunLamp>{RunLamp::SHolderIsMoving, RunLamp::BusyAskingBlockNum}));
    s.setLamp(RunLamp::SHolderIsMoving, false);
    QCOMPARE(s.waitingFor(), QList<RunLamp>{RunLamp::BusyAskingBlockNum});
    RunState away;
    // No lamp is lit here: hold is a reason of its own, so isHeld() cannot be worked out from the
    // lamps alone.
    away.hold = RunHold::TargetAway;
    QVERIFY(away.isHeld());
}

void TestRunState::engineStateFollowsARun()
{
    EngineHarness h;
    RunStatePublisher pub;
    // Connected before the entry is added, so that the publisher sees the states from the start.
    // They arrive through the event loop, hence the QTRY checks below.
    QObject::connect(h.exec, &Exec::runStateChanged, &pub, &RunStatePublisher::publish);
    h.addEntry(copperK());
    h.setTargetReady();
    QTRY_VERIFY(pub.state().lamp(RunLamp::TargetIsReady));
    QVERIFY(!pub.state().running);

    // The spy has to exist before the start, or prompts sent early would be missed.
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    QTRY_VERIFY(pub.state().lamp(RunLamp::ICGasesChanging));
    QVERIFY(pub.state().running);
    QCOMPARE(pub.state().currentEntry, 0);
    // Answers the three prompts by casting 0, 1 and 2 to PromptType; each call is posted to the
    // engine and not made from here.
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1")));
    QTRY_VERIFY(pub.state().lamp(RunLamp::SHolderIsMoving));
    // Needs no further wait: it reads the state that has just shown the holder moving, and that
    // one must already have the gases lowered.
    QVERIFY(!pub.state().lamp(RunLamp::ICGasesChanging));
    QVERIFY(pub.state().waitingFor().contains(RunLamp::SHolderIsMoving));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("GetBlockNum")));
    QTRY_VERIFY(pub.state().lamp(RunLamp::BusyAskingBlockNum));
    QCOMPARE(pub.state().stage, RunStage::SettingMeasTime);
    // The engine has asked for the block number and holds until it gets one; the answer lets it go
    // on to Start.
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand(QStringLiteral("Start")));
    QTRY_COMPARE(pub.state().stage, RunStage::OneMeasEnd);
    QVERIFY(pub.state().lamp(RunLamp::InXafsMeas));
    // The bytes C2 B7 are the UTF-8 form of the middle dot, so the text must go through fromUtf8.
    QTRY_COMPARE(pub.state().stageText,
                 QString::fromUtf8("In Meas. \xC2\xB7 waiting: end of measurement"));
    // An entry gets its outcome when it ends, not when its measurement starts.
    QVERIFY(pub.state().outcomes.isEmpty());

    QSignalSpy finished(h.exec, &Exec::finished);
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 1);
    // Waited for separately, since finished and the last state are two signals.
    QTRY_VERIFY(!pub.state().running);
    QCOMPARE(pub.state().stage, RunStage::NotInExec);
    QCOMPARE(pub.state().stageText, QStringLiteral("Not In Exec"));
    QCOMPARE(pub.state().currentEntry, -1);
    QVERIFY(!pub.state().lamp(RunLamp::InXafsMeas));
    // The outcome outlives the run: running is false and currentEntry is -1, but entry 0 still has
    // its result.
    QCOMPARE(pub.state().outcomes.size(), 1);
    QCOMPARE(pub.state().outcomes.value(0).result, int(Exec::EntryEndedWell));
}

void TestRunState::refusedStartIsInTheState_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("message");
    // In the first row the connection is missing; in the second it is there, but the test does not
    // make the target ready, so the start fails at the next condition.
    QTest::newRow("no server") << false << QStringLiteral("Not connected to Tarvo.");
    QTest::newRow("no target") << true << QStringLiteral("Dorvak is not connected.");
}

void TestRunState::refusedStartIsInTheState()
{
    QFETCH(bool, connected);
    QFETCH(QString, message);
    EngineHarness h;
    *h.connected = connected;
    RunStatePublisher pub;
    QObject::connect(h.exec, &Exec::runStateChanged, &pub, &RunStatePublisher::publish);
    h.addEntry(copperK());
    h.start();
    QTRY_COMPARE(pub.state().errorMessage, message);
    QVERIFY(pub.state().lamp(RunLamp::ErrStartingXafsMeas));
    QVERIFY(!pub.state().lamp(RunLamp::InXafsMeas));
    QVERIFY(!pub.state().running);
    // A refused start does not use up a run number.
    QCOMPARE(pub.state().runNumber, 0);
}

QTEST_MAIN(TestRunState)
#include "tst_runstate.moc"
