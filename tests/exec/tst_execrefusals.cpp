// The target's refusals during a run: an "Er:" answer to a command of the entry being measured,
// or an EvErrRemote while it is measured, ends the entry in error with the target's text, and
// nothing the refused command would have ended is waited for. The block count it answers is
// checked against the entry's own.
#include <QtTest>

#include "config/tables.h"
#include "engineharness.h"

namespace
{
// Iron with two user blocks on holder 2, after copper K: every block command is its own.
ExecEntryValues ironUserBlocks()
{
    ExecEntryValues v = copperK(QStringLiteral("2"));
    v.dataFile = QStringLiteral("Fe-0002.dat");
    v.comment = QStringLiteral("Fe foil");
    v.targetElm = QStringLiteral("Fe");
    v.targetZ = 26;
    v.atom.symbol = QStringLiteral("Fe");
    v.atom.Z = 26;
    v.edgeEnergyEV = 7112;
    v.scanType = 1;
    v.measModeCode = 9;
    v.blockDefType = 2;
    v.blocks = 2;
    v.setBlocks = 2;
    v.nodePositions = {6812, 7062, 8112};
    v.firstNodeEnergyEV = 6812;
    v.nodePoints = {50, 200, 0};
    return v;
}

ExecEntryValues copperOwnBlocks(int blocks)
{
    ExecEntryValues v = copperK();
    v.setBlocks = blocks;
    return v;
}
} // namespace

class TestExecRefusals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refusalOfACommandOfTheEntryEndsIt_data();
    void refusalOfACommandOfTheEntryEndsIt();
    void remoteErrorDuringTheEntryEndsIt();
    void refusedWaitsLeaveNoHold_data();
    void refusedWaitsLeaveNoHold();
    void answersToNothingOfTheEntryDoNotCount_data();
    void answersToNothingOfTheEntryDoNotCount();
    void refusedAutoModeCountsForTheFirstEntry();
    void blockCountOtherThanTheEntrysIsNoted_data();
    void blockCountOtherThanTheEntrysIsNoted();
    void startWaitsForTheAnswersOfAnAnsweringTarget();
    void startGoesOutWhenAnAnswerDoesNotCome();

private:
    // Starts the run of the harness's entries; every prompt is confirmed as it comes.
    void startAndConfirm(EngineHarness &h);
    // Takes entry 1 (copper) through its measurement; true once entry 2's moves went out.
    bool runFirstEntry(EngineHarness &h);
    // The target accepts every command sent from `from` on (as the stand-in does).
    void acceptAll(EngineHarness &h, int from, int to);
};

void TestExecRefusals::initTestCase()
{
    Exec::registerMetaTypes();
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    ConfiguredTables::setInstance(t);
}

void TestExecRefusals::startAndConfirm(EngineHarness &h)
{
    QObject::connect(h.exec, &Exec::newPrompt, &h.recorder, [&h](QString, PromptType t) {
        h.post([&h, t] { h.exec->noticedPromptOk(t); });
    });
    h.start();
}

void TestExecRefusals::acceptAll(EngineHarness &h, int from, int to)
{
    for (const QString &c : h.recorder.commands.mid(from, to - from)) {
        const QString name = c.section(' ', 0, 0);
        h.post([&h, name] { h.exec->noticedTargetAnswer(name, QStringLiteral("Ok:")); });
    }
}

bool TestExecRefusals::runFirstEntry(EngineHarness &h)
{
    startAndConfirm(h);
    if (!h.waitForCommand("MoveSHolderTo 1"))
        return false;
    lowerMovesOf(h);
    if (!h.waitForCommand("GetBlockNum"))
        return false;
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    if (!h.waitForCommand("Start"))
        return false;
    acceptAll(h, 0, int(h.recorder.commands.size()));
    endMeasurementOf(h);
    if (!h.waitForCommand("MoveSHolderTo 2"))
        return false;
    return true;
}

void TestExecRefusals::refusalOfACommandOfTheEntryEndsIt_data()
{
    // The commands of entry 2 accepted before the refused one, then the refused one's text.
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("acceptedBefore"); // answers of that name accepted first
    QTest::newRow("SetBlock 1") << "SetBlock 1 7062 8112 0 300 200" << 1;
    QTest::newRow("SetXafsFileName") << "SetXafsFileName Fe-0002.dat" << 0;
    QTest::newRow("SetXafsFileName, sent again after the blocks")
        << "SetXafsFileName Fe-0002.dat" << 1;
    QTest::newRow("SelectXafsMeasMode") << "SelectXafsMeasMode 9" << 0;
    QTest::newRow("SetBlockNum") << "SetBlockNum 2" << 0;
    QTest::newRow("SetBlockUnit") << "SetBlockUnit 0" << 0;
    QTest::newRow("SetXafsMeasComment") << "SetXafsMeasComment Fe foil" << 0;
}

void TestExecRefusals::refusalOfACommandOfTheEntryEndsIt()
{
    QFETCH(QString, refused);
    QFETCH(int, acceptedBefore);
    EngineHarness h;
    h.addEntry(copperOwnBlocks(1));
    h.addEntry(ironUserBlocks());
    h.addEntry(zincK(QStringLiteral("3")));
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QVERIFY(runFirstEntry(h));
    const int second = int(h.recorder.commands.indexOf("MoveSHolderTo 2"));
    lowerMovesOf(h);
    // The target has answered entry 1's commands: entry 2's "Start" waits for its answers.
    QVERIFY(h.waitForCommand("SetXafsFileName Fe-0002.dat",
                             int(h.recorder.commands.indexOf("SetBlock 1 7062 8112 0 300 200"))));
    QVERIFY(h.settle());
    QVERIFY(!h.recorder.commands.mid(second).contains("Start"));
    QVERIFY(!finished.size());

    const QString name = refused.section(' ', 0, 0);
    for (int k = 0; k < acceptedBefore; ++k)
        h.post([&h, name] { h.exec->noticedTargetAnswer(name, QStringLiteral("Ok:")); });
    const int from = h.recorder.commands.size();
    h.post(
        [&h, name] { h.exec->noticedTargetAnswer(name, QStringLiteral(" Er: no such thing ")); });
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(h.waitForCommand("Stop", from));
    QCOMPARE(h.commandsFrom(from), QStringList{"Stop"});
    QCOMPARE(ended.size(), 2);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryEndedWell));
    QCOMPARE(ended.at(1).at(0).toInt(), 1);
    QCOMPARE(ended.at(1).at(1).toInt(), int(Exec::EntryEndedWithError));
    const QString message =
        QStringLiteral("Entry 2: Dorvak refused \"%1\": Er: no such thing").arg(refused);
    QCOMPARE(ended.at(1).at(2).toString(), message);
    QCOMPARE(h.errorMessage(), message);
    QVERIFY(!h.flag(Exec::InXafsMeas));
}

void TestExecRefusals::remoteErrorDuringTheEntryEndsIt()
{
    EngineHarness h;
    h.addEntry(copperOwnBlocks(1));
    h.addEntry(ironUserBlocks());
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QVERIFY(runFirstEntry(h));
    const int from = h.recorder.commands.size();
    // While entry 2's moves are under way, after its first commands.
    h.post([&h] { h.exec->setErrRemote(true, QStringLiteral(" SetBlockNum 2: refused ")); });
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(h.waitForCommand("Stop", from));
    QCOMPARE(h.commandsFrom(from), QStringList{"Stop"});
    QCOMPARE(ended.size(), 2);
    QCOMPARE(ended.at(1).at(1).toInt(), int(Exec::EntryEndedWithError));
    QCOMPARE(ended.at(1).at(2).toString(),
             QStringLiteral("Entry 2: Dorvak reported an error: SetBlockNum 2: refused"));
    QVERIFY(h.flag(Exec::ErrRemote));
    // The refusal's answer coming after it changes nothing more.
    h.post([&h] { h.exec->noticedTargetAnswer("SetBlockNum", "Er: refused"); });
    h.inEngine([] {}); // after the answer
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 1);
    QCOMPARE(ended.size(), 2);
}

void TestExecRefusals::refusedWaitsLeaveNoHold_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<int>("flag"); // what it would have waited on
    QTest::newRow("Start") << "Start" << int(Exec::InXafsMeas);
    QTest::newRow("SetCurrentEnergy") << "SetCurrentEnergy 8.679" << int(Exec::MainThIsMoving);
    QTest::newRow("MoveSHolderTo") << "MoveSHolderTo 1" << int(Exec::SHolderIsMoving);
    QTest::newRow("GetBlockNum") << "GetBlockNum" << int(Exec::BusyAskingBlockNum);
}

// Refused, the command's event never comes: the entry ends in error at once, and a resume of
// it is not held by the wait either but sends it again.
void TestExecRefusals::refusedWaitsLeaveNoHold()
{
    QFETCH(QString, refused);
    QFETCH(int, flag);
    EngineHarness h;
    h.addEntry(copperOwnBlocks(1));
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    startAndConfirm(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    if (refused == "Start" || refused == "GetBlockNum") {
        lowerMovesOf(h);
        QVERIFY(h.waitForCommand("GetBlockNum"));
        if (refused == "Start") {
            h.post([&h] { h.exec->setReceivedBlockNum(1); });
            QVERIFY(h.waitForCommand("Start"));
        }
    }
    QVERIFY(h.flag(Exec::Flag(flag)));
    const int from = h.recorder.commands.size();
    const QString name = refused.section(' ', 0, 0);
    h.post([&h, name] { h.exec->noticedTargetAnswer(name, "Er: not now"); });
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!h.flag(Exec::Flag(flag)));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(2).toString(),
             QStringLiteral("Entry 1: Dorvak refused \"%1\": Er: not now").arg(refused));
    QVERIFY(h.waitForCommand("Stop", from));
    QCOMPARE(h.commandsFrom(from), QStringList{"Stop"});

    // Resumed from its beginning once the other move has ended, the entry is sent again up to
    // the refused command: nothing holds it.
    const int resumed = h.recorder.commands.size();
    lowerMovesOf(h);
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    QVERIFY(h.waitForCommand("MoveSHolderTo 1", resumed));
    QCOMPARE(h.commandsFrom(resumed).mid(2, 2),
             QStringList({"SetCurrentEnergy 8.679", "MoveSHolderTo 1"}));
}

void TestExecRefusals::answersToNothingOfTheEntryDoNotCount_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("accepted"); // answers of that name accepted before the refusal
    // Sent on connecting, not by the run.
    QTest::newRow("RemoteOn") << "RemoteOn" << 0;
    // Entry 2 (user blocks) sends no measuring time: the one refused was entry 1's.
    QTest::newRow("an earlier entry's command") << "SetMeasTime" << 0;
    // Its one "SetXafsMeasComment" was answered already.
    QTest::newRow("a command answered already") << "SetXafsMeasComment" << 1;
    QTest::newRow("Stop") << "Stop" << 0;
}

void TestExecRefusals::answersToNothingOfTheEntryDoNotCount()
{
    QFETCH(QString, command);
    QFETCH(int, accepted);
    EngineHarness h;
    h.addEntry(copperOwnBlocks(1));
    h.addEntry(ironUserBlocks());
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    startAndConfirm(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    // Entry 1's answers never come; entry 2 starts.
    endMeasurementOf(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 2"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("Start", h.recorder.commands.indexOf("MoveSHolderTo 2")));
    for (int k = 0; k < accepted; ++k)
        h.post([&h, command] { h.exec->noticedTargetAnswer(command, "Ok:"); });
    h.post([&h, command] { h.exec->noticedTargetAnswer(command, "Er: no"); });
    QVERIFY(h.settle());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(ended.size(), 1);
    QVERIFY(h.running());
    QVERIFY(h.flag(Exec::InXafsMeas));
}

void TestExecRefusals::refusedAutoModeCountsForTheFirstEntry()
{
    EngineHarness h;
    h.addEntry(copperOwnBlocks(1));
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    startAndConfirm(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    QCOMPARE(h.recorder.commands.first(), QStringLiteral("SetAutoModeEnable 0"));
    h.post([&h] { h.exec->noticedTargetAnswer("SetAutoModeEnable", "Er: auto mode is locked"); });
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(
        ended.at(0).at(2).toString(),
        QStringLiteral("Entry 1: Dorvak refused \"SetAutoModeEnable 0\": Er: auto mode is locked"));
}

void TestExecRefusals::blockCountOtherThanTheEntrysIsNoted_data()
{
    QTest::addColumn<int>("own");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("measTimes");
    QTest::addColumn<QString>("note");
    QTest::newRow("the same") << 2 << "2" << QStringList{"SetMeasTime 0 1", "SetMeasTime 1 5"}
                              << QString();
    // The times follow the target's count; the last one is taken for blocks past the text.
    QTest::newRow("more blocks")
        << 2 << "3" << QStringList{"SetMeasTime 0 1", "SetMeasTime 1 5", "SetMeasTime 2 5"}
        << "Dorvak reports 3 blocks, the entry has 2; measuring times are sent for the 3 blocks.";
    QTest::newRow("fewer blocks")
        << 2 << "1" << QStringList{"SetMeasTime 0 1"}
        << "Dorvak reports 1 blocks, the entry has 2; measuring times are sent for the 1 blocks.";
}

void TestExecRefusals::blockCountOtherThanTheEntrysIsNoted()
{
    QFETCH(int, own);
    QFETCH(QString, answer);
    QFETCH(QStringList, measTimes);
    QFETCH(QString, note);
    EngineHarness h;
    FakeEntry *e = h.addEntry(copperOwnBlocks(own));
    e->times = QStringLiteral("1, 5");
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy log(h.exec, &Exec::log);
    startAndConfirm(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    const int from = h.recorder.commands.size();
    h.post([&h, answer] { h.exec->setReceivedBlockNumAnswer(answer); });
    QVERIFY(h.waitForCommand("Start", from));
    QCOMPARE(h.commandsFrom(from), measTimes + QStringList{"Start"});
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryEndedWell));
    QCOMPARE(ended.at(0).at(2).toString(), note);
    QStringList lines;
    for (const QList<QVariant> &l : std::as_const(log))
        lines << l.at(0).toString();
    QCOMPARE(lines.contains("Entry 1: " + note), !note.isEmpty());
}

// Once the target has shown that it answers, "Start" goes out only after its answers to the
// entry's other commands, so a refusal among them is known before anything is measured.
void TestExecRefusals::startWaitsForTheAnswersOfAnAnsweringTarget()
{
    EngineHarness h;
    h.addEntry(copperOwnBlocks(1));
    h.setTargetReady();
    startAndConfirm(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    acceptAll(h, 0, int(h.recorder.commands.size()));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    const int asked = int(h.recorder.commands.size());
    h.post([&h] { h.exec->noticedTargetAnswer("GetBlockNum", "1"); });
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("SetMeasTime 0 300"));
    // Everything answered but the comment and the measuring time.
    for (const QString name :
         {"SetXafsMode", "SelectXafsMeasMode", "SetXafsFileName", "SelectXafsMeasType"})
        h.post([&h, name] { h.exec->noticedTargetAnswer(name, "Ok:"); });
    QVERIFY(h.settle(10));
    QCOMPARE(h.stage(), 8);
    QVERIFY(!h.recorder.commands.contains("Start"));
    h.post([&h] { h.exec->noticedTargetAnswer("SetXafsMeasComment", "Ok:"); });
    h.post([&h] { h.exec->noticedTargetAnswer("SetMeasTime", "Ok:"); });
    QVERIFY(h.waitForCommand("Start", asked));
    QCOMPARE(h.recorder.commands.last(), QStringLiteral("Start"));
}

void TestExecRefusals::startGoesOutWhenAnAnswerDoesNotCome()
{
    EngineHarness h;
    h.inEngine([&h] { h.exec->setAnswerWaitMs(0); });
    h.addEntry(copperOwnBlocks(1));
    h.setTargetReady();
    QSignalSpy log(h.exec, &Exec::log);
    startAndConfirm(h);
    QVERIFY(h.waitForCommand("MoveSHolderTo 1"));
    h.post([&h] { h.exec->noticedTargetAnswer("SetAutoModeEnable", "Ok:"); });
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand("GetBlockNum"));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand("Start"));
    QStringList lines;
    for (const QList<QVariant> &l : std::as_const(log))
        lines << l.at(0).toString();
    QVERIFY2(lines.contains("Entry 1: Dorvak has not answered \"SelectAtom 29\", \"SelectEdge 0\", "
                            "\"SetCurrentEnergy 8.679\", \"MoveSHolderTo 1\", \"SetXafsMode 1\", "
                            "\"SelectXafsMeasMode 4\", \"SetXafsFileName Cu-0001.dat\", "
                            "\"SetXafsMeasComment Cu Reference\", \"SelectXafsMeasType 0\", "
                            "\"GetBlockNum\", \"SetMeasTime 0 300\"; \"Start\" goes out without "
                            "the answers."),
             qPrintable(lines.join('\n')));
}

QTEST_MAIN(TestExecRefusals)
#include "tst_execrefusals.moc"
