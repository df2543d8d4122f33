#include <QtTest>

#include <QRegularExpression>

#include "config/tables.h"
#include "engineharness.h"

// Qt Test finds the tests through the private slots and runs them in the order of their
// declaration; a slot ending in _data supplies the rows for the slot of the same name without that
// ending. The helpers stand outside the slots section, since there they would be run as tests
// themselves.
class TestExec : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test.
    void initTestCase();
    // Runs before each test function and before each row of a data-driven one, so mode tables
    // changed by one test do not reach the next.
    void init();

    void oneCopperEntryRunsEveryStageHeldByItsFlags();
    void emptyListStopsAtOnce();
    void firstCommandGoesOutBeforeTheRunIsAnnounced();
    void secondStartAndResumeDuringRunChangeNothing();
    void uncheckedEntriesArePassedOverAndComparedWithTheLastMeasured();
    void changeNotConfirmedBeforeStopHoldsTheResume();
    void editsOfTheEntryBeforeDoNotUndoMoves();
    void differingStartAndHolderAreMoved();
    void darkChoices_data();
    void darkChoices();
    void darkModeFollowsEachEntry_data();
    void darkModeFollowsEachEntry();
    void userBlocksAreSentOneByOne();
    void fileDefinedEntryLoadsItsBlockFileBeforeSending();
    void blockCountThatIsNoneEndsTheEntry_data();
    void blockCountThatIsNoneEndsTheEntry();
    void resumeModes_data();
    void resumeModes();
    void resumePastTheLastEntryEndsAtOnce();
    void errorEventsWhileRunning_data();
    void errorEventsWhileRunning();
    void errorEventsWhileIdle_data();
    void errorEventsWhileIdle();
    void refusedStarts_data();
    void refusedStarts();
    void emptyDataFileNamesAreGenerated();
    void dataFileNameClearedDuringTheRunIsGenerated();
    void generatedNamesTakeTheClockOfEachEntry();
    void threePromptsReleaseTheRunOnlyAtTheLastOk_data();
    void threePromptsReleaseTheRunOnlyAtTheLastOk();
    void modeWithoutRowRaisesNoPromptAndIsLoggedOnce();
    void removedEntryIsSkipped();
    void longHoldIsReported();

private:
    // Each string is one row of a mode table. The defaults name the row taken when an energy lies
    // in no mode's range.
    void setModes(const QStringList &hocm, const QStringList &mono, int hocmDefault = 0,
                  int monoDefault = 0);
    // Starts the harness's run and confirms the three prompts of its first entry.
    void startAndConfirmFirstPrompts(EngineHarness &h);
    // To be called once the holder move has been recorded: the engine waits for both flags to
    // fall, and a fall that comes before the move was ordered would not release it.
    void lowerMoves(EngineHarness &h);
    // Confirms the three prompts, lowers the moves and answers one block: the first entry's Start.
    bool takeFirstEntryToStart(EngineHarness &h);
};

// Builds fresh tables and puts them in place of the global instance, so nothing of the former rows
// remains. It has to run before the harness starts a run that is to see them.
void TestExec::setModes(const QStringList &hocm, const QStringList &mono, int hocmDefault,
                        int monoDefault)
{
    ConfiguredTables t;
    for (const QString &r : hocm)
        t.hocModes.add(r);
    for (const QString &r : mono)
        t.monoModes.add(r);
    // The indexes are passed on as given, even beyond the last row.
    // modeWithoutRowRaisesNoPromptAndIsLoggedOnce relies on this: it sets 4 for a table of one row
    // to get a default mode that has no row.
    t.hocModes.setDefaultIndex(hocmDefault);
    t.monoModes.setDefaultIndex(monoDefault);
    ConfiguredTables::setInstance(t);
}

void TestExec::initTestCase()
{
    Exec::registerMetaTypes();
}

void TestExec::init()
{
    // One mirror mode and one mono mode, both from 4000 to 30000. The copper edge at 8979 and the
    // zinc edge at 9658.6 fall into the same row, so a change between them asks for new gases but
    // for no new mode.
    setModes({" 1 4000 30000"}, {" 1 4000 30000"});
}

// Suits a first entry that raises all three prompts, which needs a mode row for its edge in both
// tables. Tests with fewer prompts confirm them one by one.
void TestExec::startAndConfirmFirstPrompts(EngineHarness &h)
{
    // The spy has to exist before the start, or prompts raised early in the run would be missed
    // and the count of 3 would not be reached.
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    // The values 0 to 2 cover the three prompt types. The Oks are queued, so the run may still be
    // held when this helper returns; callers wait for a later command.
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
}

// Expects a fresh harness whose first entry has holder 1, takes its block count from the target
// and measures no dark; with a dark measurement the engine would wait for its end and "Start"
// would not come. It returns false on a timeout, so that the caller's QVERIFY ends the test
// itself. Afterwards the measurement counts as running until endMeasurementOf is called.
bool TestExec::takeFirstEntryToStart(EngineHarness &h)
{
    startAndConfirmFirstPrompts(h);
    // The holder move is the second of the two moves, so once it is recorded both have been
    // ordered and both flags can be lowered.
    if (!h.waitForCommand("MoveSHolderTo 1"))
        return false;
    lowerMoves(h);
    if (!h.waitForCommand("GetBlockNum"))
        return false;
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    return h.waitForCommand("Start");
}

void TestExec::lowerMoves(EngineHarness &h)
{
    // Both flags fall within one call in the engine's thread, so its timer cannot tick between
    // them. The first test lowers them separately to show that each one holds the run.
    h.post([&h] {
        h.exec->setMainThIsMoving(false);
        h.exec->setSHolderIsMoving(false);
    });
}

// The reference run of one entry: the other tests rely on the order of commands fixed here. The
// recorder grows from 3 commands to 5, 11, 13 and 14, and at each halt the test lets the timer
// tick on to show that nothing more goes out until the awaited answer arrives.
void TestExec::oneCopperEntryRunsEveryStageHeldByItsFlags()
{
    EngineHarness h;
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy executing(h.exec, &Exec::executing);
    QSignalSpy logs(h.exec, &Exec::traceLog);
    QSignalSpy stages(h.exec, &Exec::currentStage);

    h.start();
    QVERIFY(h.waitForCommands(3));
    QTRY_COMPARE(prompts.size(), 3);
    QCOMPARE(executing.size(), 1);
    QCOMPARE(executing.at(0).at(0).toInt(), 0);
    // Atom and edge go out before the prompts are confirmed; the moves wait for the Oks. 29 and 0
    // are the entry's targetZ and targetEdgeIndex.
    QCOMPARE(h.recorder.commands,
             QStringList({"SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0"}));
    QCOMPARE(prompts.at(0).at(1).value<PromptType>(), PromptICGases);
    QCOMPARE(prompts.at(1).at(1).value<PromptType>(), PromptHOCMMode);
    QCOMPARE(prompts.at(2).at(1).value<PromptType>(), PromptMonoMode);
    QVERIFY(prompts.at(0).at(0).toString().contains("Check that the IC gases are set for Cu-K."));
    QVERIFY(h.flag(Exec::ICGasesChanging));

    // Held by the prompts until the last Ok.
    h.post([&h] { h.exec->noticedPromptOk(PromptICGases); });
    h.post([&h] { h.exec->noticedPromptOk(PromptHOCMMode); });
    // settle lets the timer tick five more times and delivers what was sent meanwhile, so an
    // unchanged count shows that the engine is held and not just slow. Two of the three Oks are
    // not enough.
    QVERIFY(h.settle());
    QCOMPARE(h.recorder.commands.size(), 3);
    QCOMPARE(h.stage(), 2);
    h.post([&h] { h.exec->noticedPromptOk(PromptMonoMode); });
    QVERIFY(h.waitForCommands(5));
    // The energy is the entry's first node divided by 1000: 8679 eV goes out as 8.679.
    QCOMPARE(h.commandsFrom(3), QStringList({"SetCurrentEnergy 8.679", "MoveSHolderTo 1"}));
    // The first entry of a run has no entry before it, so old and new values read the same here;
    // both moves are ordered all the same.
    QTRY_COMPARE(logs.size(), 2);
    QCOMPARE(logs.at(0).at(0).toString(),
             QStringLiteral("ExecP = 0, new Start = 8679, old Start = 8679"));
    QCOMPARE(logs.at(1).at(0).toString(),
             QStringLiteral("ExecP = 0, new Holder = 1, old Holder = 1"));
    QCOMPARE(logs.at(0).at(1).value<ExecLog::Kind>(), ExecLog::TraceLine);
    QVERIFY(h.flag(Exec::MainThIsMoving));
    QVERIFY(h.flag(Exec::SHolderIsMoving));

    // Held by each move until its event.
    h.post([&h] { h.exec->setMainThIsMoving(false); });
    // With one flag down and the other still up the run must stay at 5 commands, which shows that
    // the holder move holds it by itself.
    QVERIFY(h.settle());
    QCOMPARE(h.recorder.commands.size(), 5);
    h.post([&h] { h.exec->setSHolderIsMoving(false); });
    QVERIFY(h.waitForCommands(11));
    QCOMPARE(
        h.commandsFrom(5),
        QStringList({"SetXafsMode 1", "SelectXafsMeasMode 4", "SetXafsFileName Cu-0001.dat",
                     "SetXafsMeasComment Cu Reference", "SelectXafsMeasType 0", "GetBlockNum"}));
    // The question for the block count raises this flag, and the answer posted below is what lets
    // the run go on to the measuring times.
    QVERIFY(h.flag(Exec::BusyAskingBlockNum));

    // Held by the block-count question until its answer.
    QVERIFY(h.settle());
    QCOMPARE(h.recorder.commands.size(), 11);
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommands(13));
    // One block gives one SetMeasTime line, with the block's index and the entry's time text
    // "300".
    QCOMPARE(h.commandsFrom(11), QStringList({"SetMeasTime 0 300", "Start"}));
    QVERIFY(h.flag(Exec::InXafsMeas));

    // Held by the measurement until its end event.
    QVERIFY(h.settle());
    QCOMPARE(h.recorder.commands.size(), 13);
    QCOMPARE(finished.size(), 0);
    // Posts a start event and then an end event. The InXafsMeas flag is up already, but an end
    // without a start event before it would not count as the end of this measurement.
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(h.waitForCommands(14));
    // A run that ends well sends "Stop" too, so the command alone does not tell success from
    // failure; the argument of finished does.
    QCOMPARE(h.recorder.commands.last(), QStringLiteral("Stop"));
    QCOMPARE(h.recorder.commands.size(), 14);
    QVERIFY(h.recorder.badAddresses.isEmpty());
    // The stage text may arrive after finished, hence the retry. The other texts are looked up in
    // the whole list, since stages already passed are no longer the last.
    QTRY_VERIFY(!stages.isEmpty() &&
                stages.last().at(0).toString() == QStringLiteral("Not In Exec"));
    QVERIFY(stages.contains(QVariantList{QStringLiteral("Initialize")}));
    QVERIFY(stages.contains(QVariantList{QStringLiteral("Selecting Quick/Step Mode")}));
    QVERIFY(stages.contains(QVariantList{QStringLiteral("In Meas.")}));
    QVERIFY(!h.running());
    QCOMPARE(h.access->readsOutsideGuiThread.load(), 0);
}

// Without entries the run still opens and closes as usual: auto mode is set, "Stop" follows, and
// the run counts as a success.
void TestExec::emptyListStopsAtOnce()
{
    EngineHarness h;
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(h.waitForCommands(2));
    QCOMPARE(h.recorder.commands, QStringList({"SetAutoModeEnable 0", "Stop"}));
}

// A running engine ignores a further start and both kinds of resume. The test holds it at the
// prompts, where a restart would show at once as new commands, new prompts or another executing
// signal.
void TestExec::secondStartAndResumeDuringRunChangeNothing()
{
    EngineHarness h;
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy executing(h.exec, &Exec::executing);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    QVERIFY(h.waitForCommands(3));
    h.start();
    h.post([&h] { h.exec->resume(Exec::ResumeFromNext); });
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    // The calls above are queued in order, and settle's own queries are queued behind them, so the
    // engine has handled them all before the counts are compared.
    QVERIFY(h.settle());
    QCOMPARE(h.recorder.commands.size(), 3);
    QCOMPARE(prompts.size(), 3);
    QCOMPARE(executing.size(), 1);
    QCOMPARE(h.stage(), 2);
    // Starts at -1 so that a value that was not filled in cannot pass for entry 0. Capturing by
    // reference works because inEngine returns after the function has run.
    int current = -1;
    h.inEngine([&] { current = h.exec->currentIndex(); });
    QCOMPARE(current, 0);
    QVERIFY(h.flag(Exec::ICGasesChanging)); // the prompts still hold
}

void TestExec::uncheckedEntriesArePassedOverAndComparedWithTheLastMeasured()
{
    // Entry 2 (zinc, holder 2) follows the measured copper entry 0, not the unchecked entry 1
    // that never set the beamline: it is asked for and moved to as for any other change.
    EngineHarness h;
    h.addEntry(copperK("1"));
    ExecEntryValues skipped = zincK("2");
    // The skipped entry has the same element and holder as the one after it. Were it taken as the
    // entry before, nothing would seem to change and neither prompt nor move would come.
    skipped.exec = false;
    h.addEntry(skipped);
    h.addEntry(zincK("2"));
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy executing(h.exec, &Exec::executing);
    QSignalSpy finished(h.exec, &Exec::finished);

    QVERIFY(takeFirstEntryToStart(h));
    // Everything from this position on belongs to the second measured entry. Later waits start
    // here as well, because commands such as "GetBlockNum" and "Start" are already recorded for
    // the first.
    const int before = h.recorder.commands.size();
    endMeasurementOf(h);

    QTRY_COMPARE(executing.size(), 2);
    QCOMPARE(executing.at(1).at(0).toInt(), 2);
    // Three prompts from the first entry and one for the gases; the zinc edge stays within the
    // same mirror and mono mode.
    QTRY_COMPARE(prompts.size(), 4);
    QCOMPARE(prompts.at(3).at(1).value<PromptType>(), PromptICGases);
    QVERIFY(prompts.at(3).at(0).toString().contains("(from Cu-K to Zn-K)"));
    h.post([&h] { h.exec->noticedPromptOk(PromptICGases); });
    QVERIFY(h.waitForCommand("MoveSHolderTo 2", before));
    lowerMoves(h);
    QVERIFY(h.waitForCommand("GetBlockNum", before));
    // The file name and comment still speak of copper because zincK is built from copperK and
    // changes just the element, its energies and the holder.
    QCOMPARE(
        h.commandsFrom(before),
        QStringList({"SelectAtom 30", "SelectEdge 0", "SetCurrentEnergy 9.3586", "MoveSHolderTo 2",
                     "SetXafsMode 1", "SelectXafsMeasMode 4", "SetXafsFileName Cu-0001.dat",
                     "SetXafsMeasComment Cu Reference", "SelectXafsMeasType 0", "GetBlockNum"}));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start", before));
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
}

void TestExec::changeNotConfirmedBeforeStopHoldsTheResume()
{
    // The operator stops while zinc's gases prompt waits: the gases were not changed, so a
    // resume from the entry's beginning holds on that prompt, and goes on without asking a
    // second time once it is confirmed.
    EngineHarness h;
    h.addEntry(copperK("1"));
    h.addEntry(zincK("2"));
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy finished(h.exec, &Exec::finished);
    QVERIFY(takeFirstEntryToStart(h));
    endMeasurementOf(h);
    QTRY_COMPARE(prompts.size(), 4);
    QCOMPARE(prompts.at(3).at(1).value<PromptType>(), PromptICGases);
    h.post([&h] { h.exec->stop(true); });
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(h.waitForCommand("Stop"));
    // Taken after "Stop" has arrived, so the commands counted from here belong to the resume.
    const int from = h.recorder.commands.size();

    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    QVERIFY(h.settle());
    QVERIFY(h.flag(Exec::ICGasesChanging));
    // Not even "SelectAtom" may go out while the unconfirmed prompt holds the resumed run.
    QCOMPARE(h.commandsFrom(from), QStringList());
    h.post([&h] { h.exec->noticedPromptOk(PromptICGases); });
    QVERIFY(h.waitForCommand("MoveSHolderTo 2", from));
    // Still the four prompts from before the stop: the resume waits for the Ok of the old one and
    // raises no copy of it.
    QCOMPARE(prompts.size(), 4);
}

void TestExec::editsOfTheEntryBeforeDoNotUndoMoves()
{
    // Entry 0 is changed to entry 1's holder and start once it has been measured: entry 1 is
    // still moved there, since the target stands where entry 0 was sent.
    EngineHarness h;
    FakeEntry *first = h.addEntry(copperK("1"));
    ExecEntryValues second = copperK("2");
    // Differs from entry 0 in the start, 8700 against 8679, and in the holder, but not in element
    // or edge, so no prompt stands between the two entries.
    second.nodePositions = {8700, 10079};
    second.firstNodeEnergyEV = 8700;
    h.addEntry(second);
    h.setTargetReady();
    QSignalSpy executing(h.exec, &Exec::executing);
    QVERIFY(takeFirstEntryToStart(h));
    // The edits come after entry 0's "Start", so the engine has already read and sent the old
    // values. If it read entry 0 again for the comparison, it would find holder 2 and 8700 on both
    // sides and leave out both moves.
    first->values.holderNo = QStringLiteral("2");
    first->values.nodePositions = second.nodePositions;
    first->values.firstNodeEnergyEV = second.firstNodeEnergyEV;
    const int before = h.recorder.commands.size();
    endMeasurementOf(h);
    QTRY_COMPARE(executing.size(), 2);
    QVERIFY(h.waitForCommand("MoveSHolderTo 2", before));
    QCOMPARE(h.commandsFrom(before), QStringList({"SelectAtom 29", "SelectEdge 0",
                                                  "SetCurrentEnergy 8.7", "MoveSHolderTo 2"}));
}

// Two checked neighbours that differ in element, start and holder. Besides the commands this
// checks the trace lines, which name the values compared: here old and new really differ, unlike
// for the first entry of a run.
void TestExec::differingStartAndHolderAreMoved()
{
    EngineHarness h;
    h.addEntry(copperK("1"));
    h.addEntry(zincK("2"));
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy logs(h.exec, &Exec::traceLog);
    QVERIFY(takeFirstEntryToStart(h));
    const int before = h.recorder.commands.size();
    endMeasurementOf(h);
    QTRY_COMPARE(prompts.size(), 4); // gases only: both edges lie in the one mirror and mono mode
    QCOMPARE(prompts.at(3).at(1).value<PromptType>(), PromptICGases);
    QVERIFY(prompts.at(3).at(0).toString().contains("(from Cu-K to Zn-K)"));
    h.post([&h] { h.exec->noticedPromptOk(PromptICGases); });
    QVERIFY(h.waitForCommand("MoveSHolderTo 2", before));
    QCOMPARE(h.commandsFrom(before), QStringList({"SelectAtom 30", "SelectEdge 0",
                                                  "SetCurrentEnergy 9.3586", "MoveSHolderTo 2"}));
    // Retried because log lines and commands reach the test as separate signals. The text carries
    // the energies in eV, while the command above has 9.3586.
    QTRY_VERIFY(logs.contains(
        QVariantList{QStringLiteral("ExecP = 1, new Start = 9358.6, old Start = 8679"),
                     QVariant::fromValue(ExecLog::TraceLine)}));
    QVERIFY(logs.contains(QVariantList{QStringLiteral("ExecP = 1, new Holder = 2, old Holder = 1"),
                                       QVariant::fromValue(ExecLog::TraceLine)}));
}

// darkCommands are those expected between the measuring time and "Start"; waitsForDarkEnd marks
// the one choice that holds the run until the dark measurement ends.
void TestExec::darkChoices_data()
{
    QTest::addColumn<int>("dark");
    QTest::addColumn<QStringList>("darkCommands");
    QTest::addColumn<bool>("waitsForDarkEnd");
    QTest::newRow("none") << 0 << QStringList() << false;
    QTest::newRow("measure dark") << 1
                                  << QStringList(
                                         {"SetMeasDarkTime 10", "MeasDark", "SetMeasDarkMode 1"})
                                  << true;
    QTest::newRow("dark mode only") << 2 << QStringList({"SetMeasDarkMode 1"}) << false;
    // A choice without a meaning of its own is handled like none: no dark command, and no wait.
    QTest::newRow("unknown choice") << 7 << QStringList() << false;
}

void TestExec::darkChoices()
{
    QFETCH(int, dark);
    QFETCH(QStringList, darkCommands);
    QFETCH(bool, waitsForDarkEnd);
    EngineHarness h;
    ExecEntryValues v = copperK();
    v.measDark = dark;
    h.addEntry(v);
    h.setTargetReady();
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMoves(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("SetMeasTime 0 300"));
    // The position right behind the measuring time, where the dark commands begin. For the plain
    // copper entry 11 commands come before it, so SetMeasTime has index 11 and from is 12; the row
    // with three dark commands then waits for 15.
    const int from = h.recorder.commands.indexOf("SetMeasTime 0 300") + 1;
    if (waitsForDarkEnd) {
        QVERIFY(h.waitForCommands(from + darkCommands.size()));
        // The run stops here with all dark commands sent and no "Start", until the end of the dark
        // measurement is posted.
        QVERIFY(h.settle());
        QCOMPARE(h.commandsFrom(from), darkCommands);
        QVERIFY(h.flag(Exec::InDarkMeas));
        h.post([&h] { h.exec->setInDarkMeas(false); });
    }
    QVERIFY(h.waitForCommand("Start", from));
    // For the rows without a wait this is the whole check: "Start" follows the dark commands, if
    // there are any, directly.
    QCOMPARE(h.commandsFrom(from), darkCommands + QStringList{"Start"});
}

// The dark mode stays on in the target from one entry to the next, so the commands of the second
// entry depend on the first. No row has 1 as second choice, so the second entry does not wait for
// a dark measurement.
void TestExec::darkModeFollowsEachEntry_data()
{
    QTest::addColumn<int>("firstDark");
    QTest::addColumn<int>("secondDark");
    QTest::addColumn<QStringList>("secondDarkCommands");
    // "Never" after an entry that turned the target's dark mode on turns it off again.
    QTest::newRow("measure dark, then never") << 1 << 0 << QStringList{"SetMeasDarkMode 0"};
    QTest::newRow("dark mode only, then never") << 2 << 0 << QStringList{"SetMeasDarkMode 0"};
    // The mode was not turned on, so there is nothing to turn off and no command is expected.
    QTest::newRow("never, then never") << 0 << 0 << QStringList();
    QTest::newRow("measure dark, then dark mode only")
        << 1 << 2 << QStringList{"SetMeasDarkMode 1"};
}

void TestExec::darkModeFollowsEachEntry()
{
    QFETCH(int, firstDark);
    QFETCH(int, secondDark);
    QFETCH(QStringList, secondDarkCommands);
    EngineHarness h;
    ExecEntryValues v = copperK();
    v.measDark = firstDark;
    h.addEntry(v);
    // The second entry equals the first but for the dark choice. It needs no prompt and no move,
    // and the test has only its block count to answer.
    v.measDark = secondDark;
    h.addEntry(v);
    h.setTargetReady();
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMoves(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    // Choice 1 alone starts a dark measurement that holds the run; for the others there is no end
    // to post.
    if (firstDark == 1) {
        QVERIFY(h.waitForCommand("MeasDark"));
        h.post([&h] { h.exec->setInDarkMeas(false); });
    }
    QVERIFY(h.waitForCommand("Start"));
    const int before = h.recorder.commands.size();
    endMeasurementOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum", before));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("SetMeasTime 0 300", before));
    // The search starts at before because the first entry sent the same measuring-time line.
    const int from = h.recorder.commands.indexOf("SetMeasTime 0 300", before) + 1;
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(h.commandsFrom(from), secondDarkCommands + QStringList{"Start"});
}

// Blocks defined in the entry go out as the entry's own list, one SetBlock for each, and the
// target is not asked for a count.
void TestExec::userBlocksAreSentOneByOne()
{
    EngineHarness h;
    ExecEntryValues v = copperK();
    v.scanType = 1;
    v.measModeCode = 9;
    v.blockDefType = 2;
    v.blocks = 3;
    v.blockUnit = 1;
    // Four nodes bound three blocks: block k runs from node k to node k + 1. With unit 1 the nodes
    // are in keV, while firstNodeEnergyEV stays in eV, so the same start is 8.679 here and 8679
    // below.
    v.nodePositions = {8.679, 8.939, 9.029, 10.079};
    v.firstNodeEnergyEV = 8679;
    // One number of points for each block; the closing 0 belongs to the last node, where no block
    // begins.
    v.nodePoints = {40, 300, 350, 0};
    FakeEntry *e = h.addEntry(v);
    // Two times for three blocks: the last one is used again, so the blocks get 1, 2.5 and 2.5.
    e->times = QStringLiteral("1, 2.5");
    h.setTargetReady();
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    // Counted before the moves are lowered, while the run is still held, so the list below begins
    // with the first command after the moves.
    const int from = h.recorder.commands.size();
    lowerMoves(h);
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(
        h.commandsFrom(from),
        QStringList({"SetXafsMode 0", "SelectXafsMeasMode 9", "SetXafsFileName Cu-0001.dat",
                     "SetXafsMeasComment Cu Reference", "SetBlockUnit 1", "SetBlockNum 3",
                     "SetBlock 0 8.679 8.939 0 1 40", "SetBlock 1 8.939 9.029 0 2.5 300",
                     "SetBlock 2 9.029 10.079 0 2.5 350", "SetXafsFileName Cu-0001.dat", "Start"}));
    // The energy goes out in keV, as the start of the first block, whatever the unit shown.
    QVERIFY(h.recorder.commands.contains("SetCurrentEnergy 8.679"));
    QVERIFY(!h.recorder.commands.contains("GetBlockNum"));
}

// The entry and its file disagree on purpose: one block starting at 8679 against two starting at
// 8700. The commands therefore show which of the two the engine used.
void TestExec::fileDefinedEntryLoadsItsBlockFileBeforeSending()
{
    EngineHarness h;
    ExecEntryValues v = copperK();
    v.blockDefType = 1;
    v.blocks = 1;
    FakeEntry *e = h.addEntry(v);
    auto file = std::make_shared<ExecEntryValues>();
    file->blocks = 2;
    file->blockUnit = 0;
    file->nodePositions = {8700, 8939, 9979};
    file->firstNodeEnergyEV = 8700;
    file->nodePoints = {52, 104, 0};
    e->blockFile = file;
    h.setTargetReady();
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    // Loaded before the first move: the monochromator goes to the file's node 0.
    QCOMPARE(e->blockFileLoads, 1);
    QVERIFY(h.recorder.commands.contains("SetCurrentEnergy 8.7"));
    const int from = h.recorder.commands.size();
    lowerMoves(h);
    QVERIFY(h.waitForCommand("Start", from));
    // Still one load: the settings read before the move also serve for the blocks, and the file is
    // not read a second time.
    QCOMPARE(e->blockFileLoads, 1);
    // The first four commands, for mode, measuring mode, file name and comment, do not depend on
    // the file and are passed over. The single time "300" serves both blocks.
    QCOMPARE(
        h.commandsFrom(from + 4),
        QStringList({"SetBlockUnit 0", "SetBlockNum 2", "SetBlock 0 8700 8939 0 300 52",
                     "SetBlock 1 8939 9979 0 300 104", "SetXafsFileName Cu-0001.dat", "Start"}));
}

// Answers that give no usable count: zero, an empty text, a word and a negative number.
void TestExec::blockCountThatIsNoneEndsTheEntry_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("0") << "0";
    QTest::newRow("no count") << "";
    QTest::newRow("not a number") << "four";
    QTest::newRow("below 0") << "-2";
}

// Without a count no measuring time goes out, and the target would measure with the times of
// the entry before: the entry ends in error, nothing of it is started.
void TestExec::blockCountThatIsNoneEndsTheEntry()
{
    QFETCH(QString, answer);
    EngineHarness h;
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMoves(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    const int from = h.recorder.commands.size();
    // The answer goes in as text, as the target gave it, since three of the four rows would lose
    // what they test if the number were read beforehand.
    h.post([&h, answer] { h.exec->setReceivedBlockNumAnswer(answer); });
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(h.waitForCommand("Stop", from));
    // "Stop" and nothing else: neither a measuring time nor "Start" goes out after the bad answer.
    QCOMPARE(h.commandsFrom(from), QStringList{"Stop"});
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryEndedWithError));
    // The entry is counted from 1 in the message, and the answer stands in brackets so that an
    // empty one shows as [].
    const QString message = QStringLiteral("Entry 1: Dorvak answered GetBlockNum with [%1], not a "
                                           "block count; no measuring time can be set.")
                                .arg(answer);
    QCOMPARE(ended.at(0).at(2).toString(), message);
    QCOMPARE(h.errorMessage(), message);
    // The question counts as answered even though the answer was of no use; otherwise its flag
    // would go on holding a later run.
    QVERIFY(!h.flag(Exec::BusyAskingBlockNum));
}

void TestExec::resumeModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("resumedEntry"); // -1: the run ends at once
    // Stopped during the measurement, "from here" cannot go on in the middle of it: like the row
    // below it begins entry 0 again with "SelectAtom".
    QTest::newRow("from here") << int(Exec::ResumeFromHere) << 0;
    QTest::newRow("from the beginning of the entry") << int(Exec::ResumeFromInit) << 0;
    QTest::newRow("from the next entry") << int(Exec::ResumeFromNext) << 1;
}

void TestExec::resumeModes()
{
    QFETCH(int, mode);
    QFETCH(int, resumedEntry);
    EngineHarness h;
    h.addEntry(copperK("1"));
    // Same element, start and holder as entry 0, so going on to it needs neither prompt nor move.
    h.addEntry(copperK("1"));
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy executing(h.exec, &Exec::executing);
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QVERIFY(takeFirstEntryToStart(h));

    // The operator stops during the measurement.
    h.post([&h] { h.exec->stop(true); });
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(h.waitForCommand("Stop"));
    // Stopping the run does not end the measurement: the flag stays up until the target reports
    // the end, and this is what holds the resume below.
    QVERIFY(h.flag(Exec::InXafsMeas));
    int from = h.recorder.commands.size();

    // Whatever the mode, nothing of an entry goes out before the stopped measurement's end:
    // the target is asked whether it still measures.
    h.post([&h, mode] { h.exec->resume(Exec::ResumeMode(mode)); });
    QVERIFY(h.waitForCommand("IsBusy", from));
    QVERIFY(h.settle());
    QCOMPARE(h.commandsFrom(from), QStringList{"IsBusy"});
    h.post([&h] { h.exec->setInXafsMeas(false); }); // the stopped measurement's EvEndMeas
    // Steps over "IsBusy", so that from points at the first command of the resumed entry.
    from += 1;
    QTRY_COMPARE(executing.size(), 2);
    QCOMPARE(executing.at(1).at(0).toInt(), resumedEntry);
    QVERIFY(h.waitForCommands(from + 2));
    // Entry 1 needs no prompt, so its later commands may already follow.
    QCOMPARE(h.commandsFrom(from).mid(0, 2), QStringList({"SelectAtom 29", "SelectEdge 0"}));
    if (resumedEntry == 0) {
        // The first entry of the list gets every prompt and both moves again.
        QTRY_COMPARE(prompts.size(), 6);
        for (int t = 0; t < 3; ++t)
            h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
        QVERIFY(h.waitForCommand("MoveSHolderTo 1", from));
        QCOMPARE(h.commandsFrom(from + 2),
                 QStringList({"SetCurrentEnergy 8.679", "MoveSHolderTo 1"}));
    } else {
        // Entry 1 equals entry 0: no prompt and no move.
        QVERIFY(h.waitForCommand("GetBlockNum", from));
        QCOMPARE(prompts.size(), 3);
        QVERIFY(!h.recorder.commands.mid(from).contains("MoveSHolderTo 1"));
    }
}

// A resume from the next entry after an error in the last one finds nothing left to run. It ends
// as a success with a single "Stop"; the earlier error does not carry over into the new result.
void TestExec::resumePastTheLastEntryEndsAtOnce()
{
    EngineHarness h;
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    h.post([&h] { h.exec->setErrSHolderMove(true, QStringLiteral("jammed")); });
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(h.waitForCommand("Stop"));
    const int from = h.recorder.commands.size();
    h.post([&h] { h.exec->resume(Exec::ResumeFromNext); });
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    QVERIFY(h.waitForCommands(from + 1));
    QCOMPARE(h.commandsFrom(from), QStringList{"Stop"});
}

// raised is the error flag that must be up afterwards, lowered the activity flag that the same
// error must take down.
void TestExec::errorEventsWhileRunning_data()
{
    QTest::addColumn<int>("which"); // 0 start error, 1 remote error, 2 holder error
    QTest::addColumn<int>("raised");
    QTest::addColumn<int>("lowered");
    QTest::newRow("start error") << 0 << int(Exec::ErrStartingXafsMeas) << int(Exec::InXafsMeas);
    // The target failed at something of the entry: it was not measured as it shows.
    QTest::newRow("remote error") << 1 << int(Exec::ErrRemote) << int(Exec::InXafsMeas);
    QTest::newRow("holder error") << 2 << int(Exec::ErrSHolderMove) << int(Exec::SHolderIsMoving);
}

// Posts one of the three error events, chosen by the number used in the data tables. It does not
// wait for the engine, so callers retry until the effect shows.
static void sendError(EngineHarness &h, int which, const QString &msg)
{
    h.post([&h, which, msg] {
        if (which == 0)
            h.exec->setErrStartingXAFSMeas(true, msg);
        else if (which == 1)
            h.exec->setErrRemote(true, msg);
        else
            h.exec->setErrSHolderMove(true, msg);
    });
}

void TestExec::errorEventsWhileRunning()
{
    QFETCH(int, which);
    QFETCH(int, raised);
    QFETCH(int, lowered);
    EngineHarness h;
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    // The entry has only reached its moves, so the measuring flag is raised by hand; without this
    // the start and remote rows would check a flag that was down anyway. The holder flag is up
    // from the move itself.
    h.post([&h] { h.exec->setInXafsMeas(true); });
    sendError(h, which, QStringLiteral(" no beam"));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(h.waitForCommand("Stop"));
    QVERIFY(!h.running());
    QVERIFY(h.flag(Exec::Flag(raised)));
    QVERIFY(!h.flag(Exec::Flag(lowered)));
    if (which == 1) {
        QString remote;
        h.inEngine([&] { remote = h.exec->remoteErrorMessage(); });
        // The remote message is kept as it came, including its leading space.
        QCOMPARE(remote, QStringLiteral(" no beam"));
    }
}

// The same three errors without a run: the flag goes up, but there is no run to finish and no
// "Stop" to send.
void TestExec::errorEventsWhileIdle_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("raised");
    QTest::newRow("start error") << 0 << int(Exec::ErrStartingXafsMeas);
    QTest::newRow("remote error") << 1 << int(Exec::ErrRemote);
    QTest::newRow("holder error") << 2 << int(Exec::ErrSHolderMove);
}

void TestExec::errorEventsWhileIdle()
{
    QFETCH(int, which);
    QFETCH(int, raised);
    EngineHarness h;
    QSignalSpy finished(h.exec, &Exec::finished);
    sendError(h, which, QStringLiteral("Some invalid values are in the Schedule."));
    QTRY_VERIFY(h.flag(Exec::Flag(raised)));
    if (which == 0)
        QCOMPARE(h.errorMessage(), QStringLiteral("Some invalid values are in the Schedule."));
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 0);
    QVERIFY(h.recorder.commands.isEmpty());
}

// The reasons a start is refused. With both server and target missing, the server is the one
// named.
void TestExec::refusedStarts_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("targetReady");
    QTest::addColumn<int>("blockDefType");
    QTest::addColumn<QString>("message");
    QTest::newRow("no server") << false << true << 0 << "Not connected to Tarvo.";
    QTest::newRow("no target") << true << false << 0 << "Dorvak is not connected.";
    QTest::newRow("no server, no target") << false << false << 0 << "Not connected to Tarvo.";
    QTest::newRow("block type without block settings")
        << true << true << 3
        << "Entry 2 has a block definition type without block settings; the run is not started.";
}

void TestExec::refusedStarts()
{
    QFETCH(bool, connected);
    QFETCH(bool, targetReady);
    QFETCH(int, blockDefType);
    QFETCH(QString, message);
    EngineHarness h;
    *h.connected = connected;
    h.addEntry(copperK());
    ExecEntryValues second = copperK();
    second.blockDefType = blockDefType;
    // Left empty so that a name generated too early would show: the checks have to come before any
    // name is filled in.
    second.dataFile.clear();
    FakeEntry *e = h.addEntry(second);
    h.setTargetReady(targetReady);
    // Raised beforehand so that the test can see the refusal take it down again.
    h.inEngine([&h] { h.exec->setInXafsMeas(true); });
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QTRY_COMPARE(h.errorMessage(), message);
    QVERIFY(h.flag(Exec::ErrStartingXafsMeas));
    QVERIFY(!h.flag(Exec::InXafsMeas));
    QVERIFY(!h.running());
    // Delivers any command still queued for the recorder, so that an empty list really means none
    // was sent.
    QCoreApplication::processEvents();
    QVERIFY(h.recorder.commands.isEmpty());
    QCOMPARE(finished.size(), 0);
    QVERIFY(e->values.dataFile.isEmpty()); // a refused start changes no entry
}

void TestExec::emptyDataFileNamesAreGenerated()
{
    EngineHarness h;
    for (int k = 0; k < 5; ++k)
        h.addEntry(copperK());
    // Spaces alone count as empty. Entry 2, with its " kept " below, shows that a name with spaces
    // around it is neither replaced nor trimmed.
    h.entries[1]->values.dataFile = QStringLiteral("   ");
    h.entries[4]->values.dataFile.clear();
    h.entries[4]->values.targetElm = QStringLiteral("Zn");
    h.entries[4]->values.targetCore = QStringLiteral("L3");
    h.entries[2]->values.dataFile = QStringLiteral(" kept ");
    h.setTargetReady();
    const QDateTime before = QDateTime::currentDateTime();
    h.start();
    // The names are filled in by the time the first entry's opening commands are out, also those
    // of later entries.
    QVERIFY(h.waitForCommands(3));
    const QDateTime after = QDateTime::currentDateTime();
    // Date and time, the entry's number in five digits, element and edge. The number counts from
    // 1, so index 1 gives 00002.
    const QRegularExpression form(QStringLiteral("^(\\d{6}-\\d{6})-(\\d{5})-(\\w+)-(\\w+)$"));
    const QRegularExpressionMatch m1 = form.match(h.entries[1]->values.dataFile);
    const QRegularExpressionMatch m4 = form.match(h.entries[4]->values.dataFile);
    QVERIFY2(m1.hasMatch(), qPrintable(h.entries[1]->values.dataFile));
    QVERIFY2(m4.hasMatch(), qPrintable(h.entries[4]->values.dataFile));
    QCOMPARE(m1.captured(2), QStringLiteral("00002"));
    QCOMPARE(m1.captured(3) + "-" + m1.captured(4), QStringLiteral("Cu-K"));
    QCOMPARE(m4.captured(2), QStringLiteral("00005"));
    QCOMPARE(m4.captured(3) + "-" + m4.captured(4), QStringLiteral("Zn-L3"));
    const QDateTime stamp =
        QDateTime::fromString("20" + m1.captured(1), QStringLiteral("yyyyMMdd-hhmmss"));
    // The stamp has whole seconds, before has milliseconds: a name made at 10:00:05.8 reads
    // 10:00:05, earlier than a before of 10:00:05.7. One second of slack covers this.
    QVERIFY(stamp >= before.addSecs(-1) && stamp <= after);
    QCOMPARE(h.entries[0]->values.dataFile, QStringLiteral("Cu-0001.dat"));
    QCOMPARE(h.entries[2]->values.dataFile, QStringLiteral(" kept "));
}

void TestExec::dataFileNameClearedDuringTheRunIsGenerated()
{
    // Cleared while the entry before it is measured: the target would keep that entry's file.
    EngineHarness h;
    h.addEntry(copperK());
    h.addEntry(copperK());
    // A clock that stands still makes the name predictable: 2025-03-02 14:03:07 becomes
    // 250302-140307. It is set in the engine's thread, before the run.
    h.inEngine([&h] { h.exec->setClock([] { return QDateTime({2025, 3, 2}, {14, 3, 7}); }); });
    h.setTargetReady();
    QVERIFY(takeFirstEntryToStart(h));
    h.entries[1]->values.dataFile.clear();
    const int before = h.recorder.commands.size();
    endMeasurementOf(h);
    // The comment follows the file name in the order of commands, so once it is there the name has
    // been recorded too.
    QVERIFY(h.waitForCommand("SetXafsMeasComment Cu Reference", before));
    QCOMPARE(h.commandsFrom(before).filter(QStringLiteral("SetXafsFileName")),
             QStringList({"SetXafsFileName 250302-140307-00002-Cu-K"}));
    // The generated name is also written back to the entry, so the schedule shows the file the
    // target was told to write.
    QCOMPARE(h.entries[1]->values.dataFile, QStringLiteral("250302-140307-00002-Cu-K"));
}

void TestExec::generatedNamesTakeTheClockOfEachEntry()
{
    // A clock that moves on a second at each reading: each empty name has a reading of its own,
    // the entry's number counted from 1 in five digits, its element and its edge.
    EngineHarness h;
    for (int k = 0; k < 5; ++k)
        h.addEntry(copperK());
    h.entries[1]->values.dataFile = QStringLiteral("   ");
    h.entries[4]->values.dataFile.clear();
    h.entries[3]->values.dataFile.clear();
    h.entries[3]->values.targetElm = QStringLiteral("Zn");
    h.entries[3]->values.targetCore = QStringLiteral("L3");
    // Shared, so that the count lives on in the engine's clock function. Each reading returns the
    // current value and then moves it on by one.
    auto seconds = std::make_shared<int>(7);
    h.inEngine([&h, seconds] {
        h.exec->setClock([seconds] { return QDateTime({2025, 3, 2}, {14, 3, (*seconds)++}); });
    });
    h.setTargetReady();
    h.start();
    QVERIFY(h.waitForCommands(3));
    // The empty names are filled in list order, taking seconds 7, 8 and 9 for entries 1, 3 and 4.
    // Entries 0 and 2 have names and use up no reading.
    QCOMPARE(h.entries[1]->values.dataFile, QStringLiteral("250302-140307-00002-Cu-K"));
    QCOMPARE(h.entries[3]->values.dataFile, QStringLiteral("250302-140308-00004-Zn-L3"));
    QCOMPARE(h.entries[4]->values.dataFile, QStringLiteral("250302-140309-00005-Cu-K"));
    QCOMPARE(h.entries[0]->values.dataFile, QStringLiteral("Cu-0001.dat"));
    QCOMPARE(h.entries[2]->values.dataFile, QStringLiteral("Cu-0001.dat"));
}

// The order in which the operator confirms must not matter, so each prompt type is the last one in
// one of the rows.
void TestExec::threePromptsReleaseTheRunOnlyAtTheLastOk_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("0 1 2") << QList<int>{0, 1, 2};
    QTest::newRow("2 0 1") << QList<int>{2, 0, 1};
    QTest::newRow("1 2 0") << QList<int>{1, 2, 0};
}

void TestExec::threePromptsReleaseTheRunOnlyAtTheLastOk()
{
    QFETCH(QList<int>, order);
    EngineHarness h;
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const int t = order[i];
        // Before the last Ok the run must still be held at the same stage with the same 3
        // commands, whichever prompt is left.
        if (i == 2) {
            QVERIFY(h.settle());
            QCOMPARE(h.recorder.commands.size(), 3);
            QCOMPARE(h.stage(), 2);
        }
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
    }
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    // An Ok of an unknown type lowers nothing.
    h.post([&h] { h.exec->setICGasesChanging(true); });
    h.post([&h] { h.exec->noticedPromptOk(PromptType(7)); });
    // The query is queued behind the two calls above, so it sees the flag after the unknown Ok has
    // been handled.
    QTRY_VERIFY(h.flag(Exec::ICGasesChanging));
    h.post([&h] { h.exec->ICGasesChanged(); });
    QTRY_VERIFY(!h.flag(Exec::ICGasesChanging));
}

void TestExec::modeWithoutRowRaisesNoPromptAndIsLoggedOnce()
{
    setModes({}, {" 1 4000 30000"}, 0, 4); // no mirror modes; mono default beyond the table
    EngineHarness h;
    h.addEntry(copperK("1"));
    h.addEntry(zincK("2"));
    // The first entry, at 8979, finds the mono row; this one finds no range and falls to default
    // 4, which the table of one row does not have.
    h.entries[1]->values.edgeEnergyEV =
        40000; // outside every mono mode: the default, which has no row
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy logs(h.exec, &Exec::log);
    h.start();
    QVERIFY(h.waitForCommand("SelectEdge 0"));
    // Two prompts, not three: the empty mirror table gives no mode to ask for. The three-prompt
    // helpers therefore cannot be used here.
    QTRY_COMPARE(prompts.size(), 2);
    QCOMPARE(prompts.at(0).at(1).value<PromptType>(), PromptICGases);
    QCOMPARE(prompts.at(1).at(1).value<PromptType>(), PromptMonoMode);
    h.post([&h] { h.exec->noticedPromptOk(PromptICGases); });
    h.post([&h] { h.exec->noticedPromptOk(PromptMonoMode); });
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMoves(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    endMeasurementOf(h);
    QTRY_COMPARE(prompts.size(),
                 3); // gases only: the mono change to a mode without a row is not prompted
    QCOMPARE(prompts.at(2).at(1).value<PromptType>(), PromptICGases);
    QVERIFY(h.waitForCommand("SelectAtom 30"));
    QCoreApplication::processEvents();
    // The mirror mode is missing for both entries, yet its note may appear once in the run. The
    // mono note comes from the second entry alone.
    int mirrorNotes = 0, monoNotes = 0;
    for (const QList<QVariant> &l : logs) {
        const QString text = l.at(0).toString();
        mirrorNotes += text.contains("HOCMode") ? 1 : 0;
        monoNotes += text.contains("MonoMode") ? 1 : 0;
    }
    QCOMPARE(mirrorNotes, 1);
    QCOMPARE(monoNotes, 1);
}

// An entry may be deleted while the run is busy with an earlier one. The engine must notice this
// when its turn comes, log it and go on with the one after it.
void TestExec::removedEntryIsSkipped()
{
    EngineHarness h;
    h.addEntry(copperK("1"));
    h.addEntry(copperK("1"));
    h.addEntry(zincK("2"));
    h.setTargetReady();
    QSignalSpy executing(h.exec, &Exec::executing);
    QSignalSpy logs(h.exec, &Exec::log);
    QSignalSpy finished(h.exec, &Exec::finished);
    startAndConfirmFirstPrompts(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    // Entry 1 is removed from the schedule while entry 0 runs.
    delete h.entries.takeAt(1);
    lowerMoves(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    endMeasurementOf(h);
    QTRY_COMPARE(executing.size(), 2);
    // The signal carries the index counted from 0, in the list as it was at the start: the removal
    // does not shift it. The log text below counts from 1, so the removed index 1 is "Entry 2"
    // there.
    QCOMPARE(executing.at(1).at(0).toInt(), 2);
    QTRY_VERIFY(logs.contains(
        QVariantList{QStringLiteral("Entry 2 is no longer in the schedule; it is skipped."),
                     QVariant::fromValue(ExecLog::NoteLine)}));
    // Entry 2 is compared with what is known before it: nothing, so it gets every prompt.
    QVERIFY(h.waitForCommand("SelectAtom 30"));
    QCOMPARE(finished.size(), 0);
}

void TestExec::longHoldIsReported()
{
    EngineHarness h;
    // The harness sets 0 for its other tests; here a hold of one second is enough for the warning,
    // which keeps the test short.
    h.inEngine([&h] { h.exec->setWaitWarningSec(1); });
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy logs(h.exec, &Exec::log);
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    // Compares the beginning of the text alone, because what follows "since" changes from run to
    // run.
    auto warned = [&logs] {
        for (const QList<QVariant> &l : logs)
            if (l.at(0).toString().startsWith(
                    QStringLiteral("\"IC Gases Changing\" has held the run since ")))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(warned(), 5000);
    QVERIFY(h.running());
    QCOMPARE(h.recorder.commands.size(), 3); // the run itself is unchanged
}

// The window's listeners of the run's start take their time on a long schedule: the target
// hears of the run first.
void TestExec::firstCommandGoesOutBeforeTheRunIsAnnounced()
{
    EngineHarness h;
    h.setTargetReady();
    h.addEntry(copperK());
    // The lambdas below run in the engine's thread while the test reads the list in its own, so
    // both sides take this lock.
    QMutex lock;
    QStringList seen;
    // A direct connection notes each signal at the moment it is emitted. Through queued delivery
    // the test would see the order of arrival, not the engine's own.
    QObject::connect(
        h.exec, &Exec::sendCmd, h.exec,
        [&](const QString &, const QString &, const QString &cmd) {
            const QMutexLocker locked(&lock);
            seen << cmd;
        },
        Qt::DirectConnection);
    QObject::connect(
        h.exec, &Exec::runStarted, h.exec,
        [&] {
            const QMutexLocker locked(&lock);
            seen << QStringLiteral("(run started)");
        },
        Qt::DirectConnection);
    h.start();
    QVERIFY(h.waitForCommand("SetAutoModeEnable 0"));
    // An empty call as a barrier: it runs after the start has returned in the engine's thread. The
    // command alone may be seen before the run is announced, and the list would still lack its
    // second item.
    h.inEngine([] {});
    const QMutexLocker locked(&lock);
    QCOMPARE(seen.mid(0, 2),
             (QStringList{QStringLiteral("SetAutoModeEnable 0"), QStringLiteral("(run started)")}));
}

// Supplies main, which creates the application object and runs the test slots. The moc file has to
// be included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestExec)
#include "tst_exec.moc"
