// While the run holds, the stage field says what it waits for; a Start trusts no flag left
// from before; a hold of the target that has passed its wait warning can be released from
// the status panel after a confirmation, and the release is logged.
#include <QtTest>

#include <QMessageBox>
#include <QPushButton>

#include "config/tables.h"
#include "engineharness.h"
#include "execview/execctrl.h"

namespace
{
// The engine's log lines and stage texts, delivered in this thread.
struct Seen {
    QObject context;
    QStringList logs;
    QStringList stages;
    explicit Seen(Exec *exec)
    {
        QObject::connect(exec, &Exec::log, &context,
                         [this](const QString &msg, ExecLog::Kind) { logs << msg; });
        QObject::connect(exec, &Exec::currentStage, &context,
                         [this](const QString &s) { stages << s; });
    }
    QString lastStage() const { return stages.isEmpty() ? QString() : stages.last(); }
    bool logged(const QString &part) const
    {
        for (const QString &l : logs)
            if (l.contains(part))
                return true;
        return false;
    }
};

void confirmPrompts(EngineHarness &h)
{
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
}

// One copper entry started, the wait warning due after `warningSec` seconds.
void startOneEntry(EngineHarness &h, int warningSec)
{
    h.inEngine([&h, warningSec] { h.exec->setWaitWarningSec(warningSec); });
    h.addEntry(copperK());
    h.setTargetReady();
    h.start();
}

// What an entry begun again from its first stage sends: "Stop" first, then the edge and both moves.
const QStringList BegunAgain{"Stop",         "SetAutoModeEnable 0",    "SelectAtom 29",
                             "SelectEdge 0", "SetCurrentEnergy 8.679", "MoveSHolderTo 1"};
// The same after a measurement: the target is asked whether it still measures, and the entry
// begins once the stopped measurement's end has come.
const QStringList StoppedAndAsked{"Stop", "SetAutoModeEnable 0", "IsBusy"};

// Waits for "Stop", "SetAutoModeEnable 0" and "IsBusy" from `before` on, sends the stopped
// measurement's end event, and waits for the rest of BegunAgain.
bool beginsAfterTheStoppedEnd(EngineHarness &h, int before)
{
    if (!h.waitForCommands(before + int(StoppedAndAsked.size())) ||
        h.commandsFrom(before).mid(0, StoppedAndAsked.size()) != StoppedAndAsked)
        return false;
    h.post([&h] { h.exec->setInXafsMeas(false); });
    const int rest = int(BegunAgain.size()) - 2;
    return h.waitForCommands(before + int(StoppedAndAsked.size()) + rest) &&
           h.commandsFrom(before + int(StoppedAndAsked.size())).mid(0, rest) == BegunAgain.mid(2);
}

// After the Start: the three prompts come up, are confirmed, and the moves are sent.
bool confirmPromptsUpToTheMoves(EngineHarness &h)
{
    if (!QTest::qWaitFor([&h] { return h.flag(Exec::ICGasesChanging); }))
        return false;
    confirmPrompts(h);
    return h.waitForCommand(QStringLiteral("MoveSHolderTo 1"));
}

// The moves end, the block count is answered and the measurement is started, looking at
// the commands from `from` on.
bool endMovesUpToTheStart(EngineHarness &h, int from = 0)
{
    lowerMovesOf(h);
    if (!h.waitForCommand(QStringLiteral("GetBlockNum"), from))
        return false;
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    return h.waitForCommand(QStringLiteral("Start"), from);
}
} // namespace

class TestExecHold : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void stageFieldSaysWhatTheRunWaitsFor();
    void theSameHoldIsShownAgainInTheNextEntry();
    void startBeginsFromCleanFlags_data();
    void startBeginsFromCleanFlags();
    void startAfterAStopDuringMeasurementMeasures();
    void releaseFromThePanelAfterTheWarning_data();
    void releaseFromThePanelAfterTheWarning();
    void releaseBeforeTheWarningChangesNothing();
    void promptsAreNotReleasedFromThePanel();
    void cancelledQuestionReleasesNothing();
    void comeBackMeasuresTheEntryAgain_data();
    void comeBackMeasuresTheEntryAgain();
    void comeBackAfterTheEndGoesOnWithTheNextEntry();
    void resumeAfterALossTellsTheTargetFirst();
    void nothingIsReleasedWhileTheTargetIsAway();
};

void TestExecHold::initTestCase()
{
    Exec::registerMetaTypes();
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    ConfiguredTables::setInstance(t);
}

void TestExecHold::stageFieldSaysWhatTheRunWaitsFor()
{
    EngineHarness h;
    Seen seen(h.exec);
    startOneEntry(h, 0);
    QTRY_COMPARE(seen.lastStage(),
                 QStringLiteral("Initialize · waiting: IC gases prompt, mirror mode prompt, "
                                "monochromator mode prompt"));
    h.post([&h] { h.exec->noticedPromptOk(PromptICGases); });
    QTRY_COMPARE(
        seen.lastStage(),
        QStringLiteral("Initialize · waiting: mirror mode prompt, monochromator mode prompt"));
    h.post([&h] {
        h.exec->noticedPromptOk(PromptHOCMMode);
        h.exec->noticedPromptOk(PromptMonoMode);
    });
    QTRY_COMPARE(
        seen.lastStage(),
        QStringLiteral(
            "Move Mono. and S. Holder · waiting: monochromator moving, sample holder moving"));
    h.post([&h] { h.exec->setMainThIsMoving(false); });
    QTRY_COMPARE(seen.lastStage(),
                 QStringLiteral("Move Mono. and S. Holder · waiting: sample holder moving"));
    h.post([&h] { h.exec->setSHolderIsMoving(false); });
    QTRY_COMPARE(seen.lastStage(),
                 QStringLiteral("Setting Block Params · waiting: block count answer"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QTRY_COMPARE(seen.lastStage(), QStringLiteral("In Meas. · waiting: end of measurement"));
    QVERIFY(seen.stages.contains(QStringLiteral("Setting Meas. Time")));
    endMeasurementOf(h);
    QTRY_COMPARE(seen.lastStage(), QStringLiteral("Not In Exec"));
    // Each text is sent once, however many held ticks there were.
    QCOMPARE(seen.stages.count(QStringLiteral("In Meas. · waiting: end of measurement")), 1);
}

void TestExecHold::theSameHoldIsShownAgainInTheNextEntry()
{
    // Between the two measurements the field names the next entry's stages: the second wait,
    // the same stage and flag as the first, is shown again.
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.addEntry(copperK(QStringLiteral("2")));
    h.setTargetReady();
    h.start();
    QVERIFY(confirmPromptsUpToTheMoves(h));
    QVERIFY(endMovesUpToTheStart(h));
    const QString measuring = QStringLiteral("In Meas. · waiting: end of measurement");
    QTRY_COMPARE(seen.lastStage(), measuring);
    const int sent = int(h.recorder.commands.size());
    endMeasurementOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 2"), sent));
    QVERIFY(endMovesUpToTheStart(h, sent));
    QTRY_COMPARE(seen.lastStage(), measuring);
    QCOMPARE(seen.stages.count(measuring), 2);
    QVERIFY(seen.stages.indexOf(QStringLiteral("Setting Meas. Time")) <
            seen.stages.lastIndexOf(measuring));
}

void TestExecHold::startBeginsFromCleanFlags_data()
{
    QTest::addColumn<int>("flag");
    QTest::newRow("measurement end never came") << int(Exec::InXafsMeas);
    QTest::newRow("holder end never came") << int(Exec::SHolderIsMoving);
    QTest::newRow("monochromator end never came") << int(Exec::MainThIsMoving);
    QTest::newRow("dark end never came") << int(Exec::InDarkMeas);
    QTest::newRow("block count never came") << int(Exec::BusyAskingBlockNum);
}

// A flag raised before the Start (left by an earlier run whose event was lost) no longer
// holds the new run: its first entry begins at once.
void TestExecHold::startBeginsFromCleanFlags()
{
    QFETCH(int, flag);
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.setTargetReady();
    h.inEngine([&h, flag] {
        switch (Exec::Flag(flag)) {
        case Exec::InXafsMeas:
            h.exec->setInXafsMeas(true);
            break;
        case Exec::SHolderIsMoving:
            h.exec->setSHolderIsMoving(true);
            break;
        case Exec::MainThIsMoving:
            h.exec->setMainThIsMoving(true);
            break;
        case Exec::InDarkMeas:
            h.exec->setInDarkMeas(true);
            break;
        default:
            h.exec->setBusyAskingBlockNum(true);
            break;
        }
    });
    h.start();
    QVERIFY(h.waitForCommands(3));
    QCOMPARE(h.recorder.commands,
             (QStringList{"SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0"}));
    QVERIFY(!h.flag(Exec::Flag(flag)));
    QTRY_VERIFY(seen.logged(QStringLiteral("Start: flags left from before are lowered: \"%1\".")
                                .arg(Exec::flagName(Exec::Flag(flag)))));
    QTRY_VERIFY_WITH_TIMEOUT(h.execCtrl()->isOn(ExecCtrl::Lamp(flag)) == false, 5000);
    confirmPrompts(h);
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1")));
}

// The operator stops a run whose measurement never reports its end and starts again.
void TestExecHold::startAfterAStopDuringMeasurementMeasures()
{
    EngineHarness h;
    h.addEntry(copperK());
    h.addEntry(zincK());
    h.setTargetReady();
    h.start();
    QVERIFY(confirmPromptsUpToTheMoves(h));
    QVERIFY(endMovesUpToTheStart(h));
    h.post([&h] { h.exec->stop(true); });
    QVERIFY(h.waitForCommand(QStringLiteral("Stop")));
    QVERIFY(h.flag(Exec::InXafsMeas)); // the stop itself trusts the target to report the end

    const int before = int(h.recorder.commands.size());
    QSignalSpy executing(h.exec, &Exec::executing);
    h.start();
    // The stopped measurement's end is awaited first: it would pass for the new run's.
    QVERIFY(h.waitForCommands(before + 2));
    QVERIFY(h.settle());
    QCOMPARE(h.commandsFrom(before), (QStringList{"SetAutoModeEnable 0", "IsBusy"}));
    h.post([&h] { h.exec->setInXafsMeas(false); });
    QVERIFY(h.waitForCommands(before + 4));
    QCOMPARE(h.commandsFrom(before + 2), (QStringList{"SelectAtom 29", "SelectEdge 0"}));
    QTRY_COMPARE(executing.size(), 1);
    QCOMPARE(executing.at(0).at(0).toInt(), 0);
    QVERIFY(!h.flag(Exec::InXafsMeas));
}

void TestExecHold::releaseFromThePanelAfterTheWarning_data()
{
    QTest::addColumn<QString>("heldAt");
    QTest::addColumn<QString>("flagName");
    QTest::addColumn<QStringList>("next");
    // Released, the run goes on with what follows the hold.
    QTest::newRow("holder move") << "holder"
                                 << "Sample Holder is Moving" << QStringList{"SetXafsMode 1"};
    // The measuring times depend on the answer: it is asked again.
    QTest::newRow("block count") << "blocks"
                                 << "Busy Asking Block Num"
                                 << QStringList{"SelectXafsMeasType 0", "GetBlockNum"};
    // The measurement counts as ended: "Stop" ends it on the target, should it still run, and
    // the run ends after its last entry with "Stop".
    QTest::newRow("measurement end") << "measurement"
                                     << "In XAFS Meas" << QStringList{"Stop", "Stop"};
}

void TestExecHold::releaseFromThePanelAfterTheWarning()
{
    QFETCH(QString, heldAt);
    QFETCH(QString, flagName);
    QFETCH(QStringList, next);
    EngineHarness h;
    Seen seen(h.exec);
    h.inEngine([&h] { h.exec->setWaitWarningSec(1); });
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    h.start();
    QVERIFY(confirmPromptsUpToTheMoves(h));
    h.post([&h] { h.exec->setMainThIsMoving(false); });
    if (heldAt != QLatin1String("holder")) {
        h.post([&h] { h.exec->setSHolderIsMoving(false); });
        QVERIFY(h.waitForCommand(QStringLiteral("GetBlockNum")));
        if (heldAt == QLatin1String("measurement")) {
            h.post([&h] { h.exec->setReceivedBlockNum(1); });
            QVERIFY(h.waitForCommand(QStringLiteral("Start")));
        }
    }
    ExecCtrl *panel = h.execCtrl();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->releaseButton()->isHidden(), 10000);
    QVERIFY(
        panel->waitMsg().contains(QStringLiteral("\"%1\" has held the run since").arg(flagName)));
    QVERIFY(h.settle());
    const int before = int(h.recorder.commands.size());

    panel->releaseButton()->click();
    QVERIFY(panel->releaseQuestion());
    QVERIFY(panel->releaseQuestion()->isVisible());
    QVERIFY(panel->releaseQuestion()->text().contains(flagName));
    QVERIFY(h.settle());
    QCOMPARE(h.recorder.commands.size(), before); // nothing before the answer
    panel->releaseQuestion()->button(QMessageBox::Yes)->click();

    QVERIFY(h.waitForCommands(before + int(next.size())));
    QCOMPARE(h.commandsFrom(before).mid(0, next.size()), next);
    QTRY_VERIFY(
        seen.logged(QStringLiteral("Released by the operator: \"%1\" (held since ").arg(flagName)));
    if (heldAt == QLatin1String("measurement")) {
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryEndReleased));
        QCOMPARE(ended.at(0).at(2).toString(),
                 QStringLiteral("The end of the measurement was released by the operator."));
    } else {
        QVERIFY(h.running());
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        panel->releaseButton()->isHidden() || heldAt == QLatin1String("blocks"), 5000);
}

void TestExecHold::releaseBeforeTheWarningChangesNothing()
{
    EngineHarness h;
    Seen seen(h.exec);
    startOneEntry(h, 600);
    QVERIFY(confirmPromptsUpToTheMoves(h));
    QVERIFY(h.settle());
    const int before = int(h.recorder.commands.size());
    h.post([&h] { h.exec->releaseHold(); });
    QVERIFY(h.settle(20));
    QCOMPARE(h.recorder.commands.size(), before);
    QVERIFY(h.flag(Exec::SHolderIsMoving));
    QVERIFY(h.flag(Exec::MainThIsMoving));
    QVERIFY(seen.logged(QStringLiteral("Nothing was released")));
    QVERIFY(h.execCtrl()->releaseButton()->isHidden());
}

// A prompt's hold ends with its Ok: a release would leave the prompt behind, whose later Ok
// would lower the next entry's flag.
void TestExecHold::promptsAreNotReleasedFromThePanel()
{
    EngineHarness h;
    startOneEntry(h, 1);
    ExecCtrl *panel = h.execCtrl();
    QTRY_VERIFY_WITH_TIMEOUT(panel->waitMsg().contains(QStringLiteral("IC Gases Changing")), 10000);
    QVERIFY(panel->releaseButton()->isHidden());
    h.post([&h] { h.exec->releaseHold(); });
    QVERIFY(h.settle(20));
    QVERIFY(h.flag(Exec::ICGasesChanging));
    QCOMPARE(h.recorder.commands,
             (QStringList{"SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0"}));
}

void TestExecHold::cancelledQuestionReleasesNothing()
{
    EngineHarness h;
    startOneEntry(h, 1);
    QVERIFY(confirmPromptsUpToTheMoves(h));
    ExecCtrl *panel = h.execCtrl();
    QTRY_VERIFY_WITH_TIMEOUT(!panel->releaseButton()->isHidden(), 10000);
    panel->releaseButton()->click();
    QVERIFY(panel->releaseQuestion());
    panel->releaseQuestion()->button(QMessageBox::Cancel)->click();
    QVERIFY(h.settle(20));
    QVERIFY(h.flag(Exec::SHolderIsMoving));
    QCOMPARE(h.recorder.commands.last(), QStringLiteral("MoveSHolderTo 1"));
}

void TestExecHold::comeBackMeasuresTheEntryAgain_data()
{
    QTest::addColumn<QString>("loss");
    QTest::addColumn<bool>("measuring"); // lost during the measurement, else during the moves
    QTest::newRow("target lost during the measurement") << "target" << true;
    QTest::newRow("server lost during the measurement") << "server" << true;
    QTest::newRow("server lost during the moves") << "server" << false;
    // Gone and back before the next tick: the tick never sees the target away.
    QTest::newRow("target gone and back between two ticks") << "blink" << true;
}

// Whatever flag was raised before the loss, the entry is measured again from its first stage
// once the server and the target are back: "Stop", "SetAutoModeEnable 0", the edge and both
// moves, without asking the beamline prompts again.
void TestExecHold::comeBackMeasuresTheEntryAgain()
{
    QFETCH(QString, loss);
    QFETCH(bool, measuring);
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.addEntry(copperK(QStringLiteral("1")));
    h.setTargetReady();
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    QSignalSpy held(h.exec, &Exec::runHeld);
    QSignalSpy executing(h.exec, &Exec::executing);
    h.start();
    QVERIFY(confirmPromptsUpToTheMoves(h));
    if (measuring)
        QVERIFY(endMovesUpToTheStart(h));
    QVERIFY(h.settle());
    const int before = int(h.recorder.commands.size());
    if (loss == QLatin1String("blink")) {
        h.post([&h] {
            h.exec->setTargetIsReady(false);
            h.exec->setTargetIsReady(true);
        });
    } else {
        if (loss == QLatin1String("server"))
            h.connected->store(false);
        else
            h.post([&h] { h.exec->setTargetIsReady(false); });
        QTRY_VERIFY(seen.lastStage().endsWith(loss == QLatin1String("server")
                                                  ? QStringLiteral("waiting: connection to Tarvo")
                                                  : QStringLiteral("waiting: Dorvak to connect")));
        QTRY_COMPARE(held.size(), 1);
        QVERIFY(!held.at(0).at(0).toString().isEmpty());
        QVERIFY(h.settle());
        QCOMPARE(h.recorder.commands.size(), before); // nothing is sent into the gap
        h.connected->store(true);
        h.setTargetReady();
        QTRY_COMPARE(held.size(), 2);
        QVERIFY(held.at(1).at(0).toString().isEmpty());
    }
    if (measuring) {
        QVERIFY(beginsAfterTheStoppedEnd(h, before));
    } else {
        QVERIFY(h.waitForCommands(before + int(BegunAgain.size())));
        QCOMPARE(h.commandsFrom(before).mid(0, BegunAgain.size()), BegunAgain);
    }
    QTRY_VERIFY(seen.logged(
        QStringLiteral("\"Stop\" is sent and entry 1 is measured again from its first stage.")));
    QVERIFY(!h.flag(Exec::InXafsMeas));
    QCOMPARE(prompts.size(), 3); // the beamline was set for this entry already
    QCOMPARE(executing.size(), 1);

    // The entry goes on to its end and the run to the next entry.
    QVERIFY(endMovesUpToTheStart(h, before));
    endMeasurementOf(h);
    QTRY_COMPARE(executing.size(), 2);
    QCOMPARE(executing.at(1).at(0).toInt(), 1);
}

// The end event came before the loss: the entry is not measured twice, and the next one moves.
void TestExecHold::comeBackAfterTheEndGoesOnWithTheNextEntry()
{
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.addEntry(copperK()); // the same holder and start: moved only because the target was lost
    h.setTargetReady();
    QSignalSpy executing(h.exec, &Exec::executing);
    h.start();
    QVERIFY(confirmPromptsUpToTheMoves(h));
    QVERIFY(endMovesUpToTheStart(h));
    QVERIFY(h.settle());
    const int before = int(h.recorder.commands.size());
    // The end event and the loss are handled in one go, before the tick that would end the entry.
    h.post([&h] {
        h.exec->setInXafsMeas(true);
        h.exec->setInXafsMeas(false);
        h.connected->store(false);
    });
    QTRY_VERIFY(seen.lastStage().endsWith(QStringLiteral("waiting: connection to Tarvo")));
    h.connected->store(true);
    h.setTargetReady();
    QVERIFY(h.waitForCommands(before + int(BegunAgain.size())));
    QCOMPARE(h.commandsFrom(before).mid(0, BegunAgain.size()), BegunAgain);
    QTRY_VERIFY(
        seen.logged(QStringLiteral("entry 1 had ended, the run goes on with the next entry.")));
    QTRY_COMPARE(executing.size(), 2);
}

// Stopped while the target was away and resumed with Next once it is back: the restarted
// target gets "Stop" and "SetAutoModeEnable 0" before the next entry, whose moves are sent.
void TestExecHold::resumeAfterALossTellsTheTargetFirst()
{
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.addEntry(copperK());
    h.setTargetReady();
    h.start();
    QVERIFY(confirmPromptsUpToTheMoves(h));
    QVERIFY(endMovesUpToTheStart(h));
    h.post([&h] { h.exec->setTargetIsReady(false); });
    QTRY_VERIFY(seen.lastStage().endsWith(QStringLiteral("waiting: Dorvak to connect")));
    h.post([&h] { h.exec->stop(true); });
    QVERIFY(h.waitForCommand(QStringLiteral("Stop")));
    h.setTargetReady();
    QCoreApplication::processEvents();
    const int before = int(h.recorder.commands.size());
    h.post([&h] { h.exec->resume(Exec::ResumeFromNext); });
    QVERIFY(beginsAfterTheStoppedEnd(h, before));
    QTRY_VERIFY(
        seen.logged(QStringLiteral("\"Stop\" is sent and entry 2 starts from its first stage.")));
}

// Past its warning the measurement's hold is not offered for release while the target is away:
// its return decides, and the entry is measured again then.
void TestExecHold::nothingIsReleasedWhileTheTargetIsAway()
{
    EngineHarness h;
    Seen seen(h.exec);
    startOneEntry(h, 1);
    QVERIFY(confirmPromptsUpToTheMoves(h));
    QVERIFY(endMovesUpToTheStart(h));
    h.post([&h] { h.exec->setTargetIsReady(false); });
    ExecCtrl *panel = h.execCtrl();
    QTRY_VERIFY_WITH_TIMEOUT(
        panel->waitMsg().contains(QStringLiteral("\"In XAFS Meas\" has held the run since")),
        10000);
    QVERIFY(h.settle(120)); // past a check of the waits with the warning shown
    QVERIFY(panel->releaseButton()->isHidden());
    const int before = int(h.recorder.commands.size());
    h.post([&h] { h.exec->releaseHold(); });
    QTRY_VERIFY(seen.logged(
        QStringLiteral("Nothing was released: the run waits for the server or the target")));
    QVERIFY(h.flag(Exec::InXafsMeas));
    QCOMPARE(h.recorder.commands.size(), before);
}

QTEST_MAIN(TestExecHold)
#include "tst_exechold.moc"
