// Going on after a failed entry: the failed entry is reported in error, "Stop" goes to the
// target, and the next checked entry starts cleanly (a stopped measurement's end awaited first,
// the moves sent whatever the entry before it says); the run still ends in error.
#include <QtTest>

#include "config/tables.h"
#include "engineharness.h"

namespace
{
// Copper 1, zinc 2 (fails), copper 3 unchecked, zinc 4 on the failed entry's holder and energy.
void addEntries(EngineHarness &h)
{
    h.addEntry(copperK(QStringLiteral("1")));
    ExecEntryValues zn = zincK(QStringLiteral("2"));
    zn.dataFile = QStringLiteral("Zn-0002.dat");
    h.addEntry(zn);
    ExecEntryValues off = copperK(QStringLiteral("3"));
    off.exec = false;
    h.addEntry(off);
    zn.dataFile = QStringLiteral("Zn-0004.dat");
    h.addEntry(zn);
}

void confirmEveryPrompt(EngineHarness &h)
{
    QObject::connect(h.exec, &Exec::newPrompt, &h.recorder, [&h](QString, PromptType t) {
        h.post([&h, t] { h.exec->noticedPromptOk(t); });
    });
}

// From `from` on: the moves, the block count, the Start of the entry on `holder`.
bool takeToStart(EngineHarness &h, int from, const QString &holder)
{
    if (!h.waitForCommand(QStringLiteral("MoveSHolderTo %1").arg(holder), from))
        return false;
    lowerMovesOf(h);
    if (!h.waitForCommand(QStringLiteral("GetBlockNum"), from))
        return false;
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    return h.waitForCommand(QStringLiteral("Start"), from);
}

// The engine has handled everything posted to it, and what it sent is delivered (its timer is
// stopped once the run has ended, so ticks cannot be counted).
void drain(EngineHarness &h)
{
    for (int i = 0; i < 3; ++i) {
        h.inEngine([] {});
        QCoreApplication::processEvents();
    }
}

QStringList withoutBusyQuestions(QStringList commands)
{
    commands.removeAll(QStringLiteral("IsBusy"));
    return commands;
}
} // namespace

class TestExecGoOn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void failedEntryIsFollowedByTheNextChecked_data();
    void failedEntryIsFollowedByTheNextChecked();
    void stopAfterThisEntryStillStopsAtTheFailure();
    void operatorStopAfterAFailedEntryEndsInError();
};

void TestExecGoOn::initTestCase()
{
    Exec::registerMetaTypes();
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    ConfiguredTables::setInstance(t);
}

void TestExecGoOn::failedEntryIsFollowedByTheNextChecked_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<bool>("duringMeasurement"); // else the holder jams while it moves
    QTest::newRow("holder jam, the run goes on") << true << false;
    QTest::newRow("error in measurement, the run goes on") << true << true;
    QTest::newRow("holder jam, stopping as by default") << false << false;
    QTest::newRow("error in measurement, stopping as by default") << false << true;
}

void TestExecGoOn::failedEntryIsFollowedByTheNextChecked()
{
    QFETCH(bool, goOn);
    QFETCH(bool, duringMeasurement);
    EngineHarness h;
    addEntries(h);
    h.setTargetReady();
    h.inEngine([&h, goOn] { h.exec->setGoOnAfterError(goOn); });
    confirmEveryPrompt(h);
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    h.start();
    QVERIFY(takeToStart(h, 0, QStringLiteral("1")));
    endMeasurementOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 2")));
    const int second = int(h.recorder.commands.indexOf(QStringLiteral("SelectAtom 30")));
    if (duringMeasurement) {
        QVERIFY(takeToStart(h, second, QStringLiteral("2")));
        h.post([&h] { h.exec->setInXafsMeas(true); }); // its start event
        h.post([&h] { h.exec->setErrRemote(true, QStringLiteral(" Detector fault")); });
    } else {
        h.post([&h] { h.exec->setErrSHolderMove(true, QStringLiteral(" Holder jammed")); });
    }
    // The target's start error often follows its other report of the same fault.
    h.post([&h] { h.exec->setErrStartingXAFSMeas(true, QStringLiteral(" Late report")); });
    const int failedAt = int(h.recorder.commands.size());
    QVERIFY(h.waitForCommand(QStringLiteral("Stop"), failedAt));
    QTRY_VERIFY_WITH_TIMEOUT(ended.size() >= 2, 10000);
    QCOMPARE(ended.at(1).at(0).toInt(), 1);
    QCOMPARE(ended.at(1).at(1).toInt(), int(Exec::EntryEndedWithError));
    QVERIFY(ended.at(1).at(2).toString().contains(duringMeasurement ? "Detector fault"
                                                                    : "Holder jammed"));

    if (!goOn) {
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        drain(h);
        QCOMPARE(h.commandsFrom(failedAt), QStringList{"Stop"});
        return;
    }
    if (duringMeasurement) {
        // Nothing of the next entry meets the measurement still going at the target.
        QVERIFY(h.settle(20));
        QCOMPARE(withoutBusyQuestions(h.commandsFrom(failedAt)), QStringList{"Stop"});
        QVERIFY(h.running());
        h.post([&h] { h.exec->setInXafsMeas(false); }); // the stopped measurement's end
    }
    // Entry 3 is unchecked; entry 4 moves although entry 2 was on its holder and energy.
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 2"), failedAt));
    QCOMPARE(withoutBusyQuestions(h.commandsFrom(failedAt)),
             (QStringList{"Stop", "SelectAtom 30", "SelectEdge 0", "SetCurrentEnergy 9.3586",
                          "MoveSHolderTo 2"}));
    QCOMPARE(finished.size(), 0);
    QVERIFY(takeToStart(h, failedAt, QStringLiteral("2")));
    QVERIFY(h.commandsFrom(failedAt).contains(QStringLiteral("SetXafsFileName Zn-0004.dat")));
    endMeasurementOf(h);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.at(0).at(0).toBool(), false); // an entry failed: the run did not end well
    QCOMPARE(h.recorder.commands.last(), QStringLiteral("Stop"));
    QCOMPARE(ended.size(), 3);
    QCOMPARE(ended.at(2).at(0).toInt(), 3);
    QCOMPARE(ended.at(2).at(1).toInt(), int(Exec::EntryEndedWell));
}

void TestExecGoOn::stopAfterThisEntryStillStopsAtTheFailure()
{
    EngineHarness h;
    addEntries(h);
    h.setTargetReady();
    h.inEngine([&h] { h.exec->setGoOnAfterError(true); });
    confirmEveryPrompt(h);
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QVERIFY(takeToStart(h, 0, QStringLiteral("1")));
    endMeasurementOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 2")));
    h.post([&h] { h.exec->setStopAfterEntry(true); });
    h.post([&h] { h.exec->setErrSHolderMove(true, QStringLiteral(" Holder jammed")); });
    const int failedAt = int(h.recorder.commands.size());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    drain(h);
    QCOMPARE(h.commandsFrom(failedAt), QStringList{"Stop"});
}

void TestExecGoOn::operatorStopAfterAFailedEntryEndsInError()
{
    EngineHarness h;
    addEntries(h);
    h.setTargetReady();
    h.inEngine([&h] { h.exec->setGoOnAfterError(true); });
    confirmEveryPrompt(h);
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QVERIFY(takeToStart(h, 0, QStringLiteral("1")));
    endMeasurementOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 2")));
    h.post([&h] { h.exec->setErrSHolderMove(true, QStringLiteral(" Holder jammed")); });
    const int failedAt = int(h.recorder.commands.size());
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 2"), failedAt));
    h.post([&h] { h.exec->stop(true); });
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
}

QTEST_MAIN(TestExecGoOn)
#include "tst_execgoon.moc"
