// A measurement ends only with its own end event: one that comes before the start event of our
// Start is not counted, and after a Stop nothing of an entry goes out until the stopped
// measurement has ended (or the target says it is idle, or the wait ends the entry in error).
// A measurement held far past its estimate is stopped; an entry measured again after an
// interruption writes a data file of its own.
#include <QtTest>

#include "config/tables.h"
#include "engineharness.h"

namespace
{
struct Seen {
    QObject context;
    QStringList logs;
    explicit Seen(Exec *exec)
    {
        QObject::connect(exec, &Exec::log, &context,
                         [this](const QString &msg, ExecLog::Kind) { logs << msg; });
    }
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

// Once the first entry's prompts are up.
bool confirmRaisedPrompts(EngineHarness &h)
{
    if (!QTest::qWaitFor([&h] { return h.flag(Exec::ICGasesChanging); }, 10000))
        return false;
    confirmPrompts(h);
    return true;
}

// From `from` on: the prompts (when the entry raises them), the moves, the block count, up to
// the Start; the start event is not sent.
bool takeToStart(EngineHarness &h, int from, const QString &holder = QStringLiteral("1"))
{
    if (!confirmRaisedPrompts(h))
        return false;
    if (!h.waitForCommand(QStringLiteral("MoveSHolderTo %1").arg(holder), from))
        return false;
    lowerMovesOf(h);
    if (!h.waitForCommand(QStringLiteral("GetBlockNum"), from))
        return false;
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    return h.waitForCommand(QStringLiteral("Start"), from);
}

// The whole command sequence of the copper entry from its first stage to its Start.
QStringList copperEntryCommands(const QString &dataFile)
{
    return {QStringLiteral("SelectAtom 29"),
            QStringLiteral("SelectEdge 0"),
            QStringLiteral("SetCurrentEnergy 8.679"),
            QStringLiteral("MoveSHolderTo 1"),
            QStringLiteral("SetXafsMode 1"),
            QStringLiteral("SelectXafsMeasMode 4"),
            QStringLiteral("SetXafsFileName %1").arg(dataFile),
            QStringLiteral("SetXafsMeasComment Cu Reference"),
            QStringLiteral("SelectXafsMeasType 0"),
            QStringLiteral("GetBlockNum"),
            QStringLiteral("SetMeasTime 0 300"),
            QStringLiteral("Start")};
}
} // namespace

class TestExecEnds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void attemptFileName_data();
    void attemptFileName();
    void anEndBeforeTheStartEventIsNotCounted();
    void afterAStopTheStoppedEndIsAwaited_data();
    void afterAStopTheStoppedEndIsAwaited();
    void aStoppedDarkMeasurementIsAwaitedToo();
    void anIdleTargetEndsTheWait();
    void aStoppedEndThatNeverComesEndsTheEntryInError();
    void aMeasurementHeldPastItsLimitIsStopped();
    void anEntryMeasuredAgainWritesAFileOfItsOwn();
    void serverBackDuringAMeasurementAwaitsItsEnd();
};

void TestExecEnds::initTestCase()
{
    Exec::registerMetaTypes();
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    ConfiguredTables::setInstance(t);
}

void TestExecEnds::attemptFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("expected");
    QTest::newRow("extension") << "cu.dat" << 2 << "cu_2.dat";
    QTest::newRow("third") << "cu.dat" << 3 << "cu_3.dat";
    QTest::newRow("no extension") << "250302-140307-00005-Cu-K" << 2
                                  << "250302-140307-00005-Cu-K_2";
    QTest::newRow("two dots") << "a.b.dat" << 2 << "a.b_2.dat";
    QTest::newRow("leading dot only") << ".cu" << 2 << ".cu_2";
    QTest::newRow("dot in a folder") << "run.1/cu" << 2 << "run.1/cu_2";
}

void TestExecEnds::attemptFileName()
{
    QFETCH(QString, name);
    QFETCH(int, attempt);
    QFETCH(QString, expected);
    QCOMPARE(Exec::attemptFileName(name, attempt), expected);
}

// A late end of something before (the target closing an earlier file) reaches the engine after
// our Start but before its start event: the measurement goes on being awaited.
void TestExecEnds::anEndBeforeTheStartEventIsNotCounted()
{
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QVERIFY(takeToStart(h, 0));
    const int from = int(h.recorder.commands.size());
    h.post([&h] { h.exec->setInXafsMeas(false); });
    QVERIFY(h.settle(20));
    QCOMPARE(h.commandsFrom(from), QStringList());
    QVERIFY(h.flag(Exec::InXafsMeas));
    QCOMPARE(ended.size(), 0);
    QVERIFY(seen.logged(QStringLiteral("before the start event of our \"Start\"; it is not")));

    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(h.commandsFrom(from), QStringList{"Stop"});
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryEndedWell));
}

void TestExecEnds::afterAStopTheStoppedEndIsAwaited_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("next"); // what goes out once the stopped end has come
    QTest::newRow("Resume This(Begin)") << "init" << QStringList{"SelectAtom 29", "SelectEdge 0"};
    QTest::newRow("Resume This(here)") << "here" << QStringList{"SelectAtom 29", "SelectEdge 0"};
    QTest::newRow("Resume Next") << "next" << QStringList{"SelectAtom 30", "SelectEdge 0"};
    QTest::newRow("a new Start") << "start"
                                 << QStringList{"SetAutoModeEnable 0", "SelectAtom 29",
                                                "SelectEdge 0"};
}

// The stopped measurement's end comes late: no command of the next attempt goes out before it,
// only the question whether the target still measures; the late end does not end the next one.
void TestExecEnds::afterAStopTheStoppedEndIsAwaited()
{
    QFETCH(QString, how);
    QFETCH(QStringList, next);
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.addEntry(zincK());
    h.setTargetReady();
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy executing(h.exec, &Exec::executing);
    h.start();
    QVERIFY(takeToStart(h, 0));
    h.post([&h] { h.exec->setInXafsMeas(true); }); // EvStartMeas
    h.post([&h] { h.exec->stop(true); });
    QVERIFY(h.waitForCommand(QStringLiteral("Stop")));
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryStopped));

    int from = int(h.recorder.commands.size());
    if (how == QLatin1String("start")) {
        h.start();
        QVERIFY(h.waitForCommand(QStringLiteral("SetAutoModeEnable 0"), from));
    } else {
        const Exec::ResumeMode mode = how == QLatin1String("init")   ? Exec::ResumeFromInit
                                      : how == QLatin1String("here") ? Exec::ResumeFromHere
                                                                     : Exec::ResumeFromNext;
        h.post([&h, mode] { h.exec->resume(mode); });
    }
    QVERIFY(h.waitForCommand(QStringLiteral("IsBusy"), from));
    h.post([&h] { h.exec->noticedTargetBusy(true); }); // still closing its file
    QVERIFY(h.settle(30));
    QStringList asked{"IsBusy"};
    if (how == QLatin1String("start"))
        asked.prepend(QStringLiteral("SetAutoModeEnable 0"));
    QCOMPARE(h.commandsFrom(from), asked);
    QVERIFY(
        seen.logged(QStringLiteral("waits for the end of the measurement that was stopped (at")));

    // The late end: it is the stopped measurement's, and the entry's commands follow.
    h.post([&h] { h.exec->setInXafsMeas(false); });
    if (next.first() == QLatin1String("SetAutoModeEnable 0"))
        next.removeFirst();
    from += int(asked.size());
    QVERIFY(h.waitForCommands(from + int(next.size())));
    QCOMPARE(h.commandsFrom(from).mid(0, next.size()), next);
    QVERIFY(seen.logged(QStringLiteral("The measurement that was stopped has ended.")));
    QVERIFY(!h.flag(Exec::InXafsMeas));
    QTRY_COMPARE(executing.size(), 2);
}

// A dark measurement has no start event: after a Stop its end is awaited the same way, and an
// end of dark that no MeasDark of ours began is not counted.
void TestExecEnds::aStoppedDarkMeasurementIsAwaitedToo()
{
    EngineHarness h;
    Seen seen(h.exec);
    ExecEntryValues dark = copperK();
    dark.measDark = 1;
    h.addEntry(dark);
    h.setTargetReady();
    h.start();
    QVERIFY(confirmRaisedPrompts(h));
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1")));
    h.post([&h] { h.exec->setInDarkMeas(false); }); // a stray end before our MeasDark
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("GetBlockNum")));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand(QStringLiteral("MeasDark")));
    QVERIFY(h.flag(Exec::InDarkMeas));
    QVERIFY(seen.logged(QStringLiteral("An end of dark measurement came that no \"MeasDark\"")));

    h.post([&h] { h.exec->stop(true); });
    QVERIFY(h.waitForCommand(QStringLiteral("Stop")));
    int from = int(h.recorder.commands.size());
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    QVERIFY(h.waitForCommand(QStringLiteral("IsBusy"), from));
    QVERIFY(h.settle(20));
    QCOMPARE(h.commandsFrom(from), QStringList{"IsBusy"});
    h.post([&h] { h.exec->setInDarkMeas(false); }); // the stopped dark measurement's end
    from += 1;
    QVERIFY(h.waitForCommands(from + 2));
    QCOMPARE(h.commandsFrom(from).mid(0, 2), (QStringList{"SelectAtom 29", "SelectEdge 0"}));
    QVERIFY(seen.logged(QStringLiteral("The dark measurement that was stopped has ended.")));
    QVERIFY(!h.flag(Exec::InDarkMeas));
}

// The target answers IsBusy 0: nothing is running there, the entry goes on at once; an end
// event of the stopped measurement coming after that is not counted for the new attempt.
void TestExecEnds::anIdleTargetEndsTheWait()
{
    EngineHarness h;
    Seen seen(h.exec);
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QVERIFY(takeToStart(h, 0));
    h.post([&h] { h.exec->setInXafsMeas(true); });
    h.post([&h] { h.exec->stop(true); });
    QVERIFY(h.waitForCommand(QStringLiteral("Stop")));
    int from = int(h.recorder.commands.size());
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    QVERIFY(h.waitForCommand(QStringLiteral("IsBusy"), from));
    h.post([&h] { h.exec->noticedTargetBusy(false); });
    from += 1;
    QVERIFY(takeToStart(h, from));
    QCOMPARE(h.commandsFrom(from), copperEntryCommands(QStringLiteral("Cu-0001_2.dat")));
    QVERIFY(seen.logged(QStringLiteral("Dorvak reports that it measures nothing")));
    const int started = int(h.recorder.commands.size());
    h.post([&h] { h.exec->setInXafsMeas(false); }); // a late end of the stopped one
    QVERIFY(h.settle(20));
    QCOMPARE(h.commandsFrom(started), QStringList());
    QCOMPARE(finished.size(), 1); // the Stop's only
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), true);
}

// The end never comes and the target does not say it is idle: past the wait the entry ends in
// error; a Resume after that no longer waits.
void TestExecEnds::aStoppedEndThatNeverComesEndsTheEntryInError()
{
    EngineHarness h;
    h.inEngine([&h] { h.exec->setStoppedEndWaitSec(1); });
    h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QVERIFY(takeToStart(h, 0));
    h.post([&h] { h.exec->setInXafsMeas(true); });
    h.post([&h] { h.exec->stop(true); });
    QVERIFY(h.waitForCommand(QStringLiteral("Stop")));
    int from = int(h.recorder.commands.size());
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
    QVERIFY(h.waitForCommand(QStringLiteral("Stop"), from));
    QCOMPARE(finished.at(1).at(0).toBool(), false);
    QCOMPARE(h.commandsFrom(from).first(), QStringLiteral("IsBusy"));
    QCOMPARE(h.commandsFrom(from).last(), QStringLiteral("Stop"));
    QVERIFY(!h.commandsFrom(from).contains(QStringLiteral("SelectAtom 29")));
    QTRY_COMPARE(ended.size(), 2);
    QCOMPARE(ended.at(1).at(1).toInt(), int(Exec::EntryEndedWithError));
    QCOMPARE(ended.at(1).at(2).toString(),
             QStringLiteral("Entry 1: the measurement that was stopped did not report its end "
                            "within 1 s; nothing more is sent for this entry."));
    QVERIFY(!h.flag(Exec::InXafsMeas));

    from = int(h.recorder.commands.size());
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    QVERIFY(h.waitForCommands(from + 2));
    QCOMPARE(h.commandsFrom(from).mid(0, 2), (QStringList{"SelectAtom 29", "SelectEdge 0"}));
}

void TestExecEnds::aMeasurementHeldPastItsLimitIsStopped()
{
    EngineHarness h;
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy finished(h.exec, &Exec::finished);
    h.inEngine([&h] {
        h.exec->setEntryEstimate([](QObject *) { return 1.0; });
        h.exec->setHoldLimit(0.5, 1); // 1 s × 0.5 + 1 s
    });
    h.addEntry(copperK());
    h.setTargetReady();
    h.start();
    QVERIFY(takeToStart(h, 0));
    h.post([&h] { h.exec->setInXafsMeas(true); });
    const int from = int(h.recorder.commands.size());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(h.waitForCommand(QStringLiteral("Stop"), from));
    QCOMPARE(h.commandsFrom(from), QStringList{"Stop"});
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryEndedWithError));
    const QString why = ended.at(0).at(2).toString();
    QVERIFY2(why.startsWith(QStringLiteral("Entry 1: \"In XAFS Meas\" has held the run since ")),
             qPrintable(why));
    QVERIFY2(why.endsWith(QStringLiteral(", longer than 2 s (the entry's estimate of 1 s times "
                                         "0.5 plus 1 s); \"Stop\" is sent and the entry ends.")),
             qPrintable(why));
    QVERIFY(h.errorMessage() == why);
}

// Stopped during the moves, before anything was measured, the entry runs again into its own
// file. Stopped twice during the measurement and resumed from the beginning each time, the
// second and third attempts go to name_2 and name_3, the entry shows the name it was measured
// into, and it ends "measured again".
void TestExecEnds::anEntryMeasuredAgainWritesAFileOfItsOwn()
{
    EngineHarness h;
    Seen seen(h.exec);
    FakeEntry *entry = h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy finished(h.exec, &Exec::finished);
    h.start();
    QVERIFY(confirmRaisedPrompts(h));
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1")));
    int stopAt = int(h.recorder.commands.size());
    h.post([&h] { h.exec->stop(true); });
    QVERIFY(h.waitForCommand(QStringLiteral("Stop"), stopAt));
    lowerMovesOf(h);
    int from = int(h.recorder.commands.size());
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    QVERIFY(takeToStart(h, from));
    QCOMPARE(h.commandsFrom(from), copperEntryCommands(QStringLiteral("Cu-0001.dat")));
    QCOMPARE(entry->values.dataFile, QStringLiteral("Cu-0001.dat"));

    for (int attempt = 2; attempt <= 3; ++attempt) {
        stopAt = int(h.recorder.commands.size());
        h.post([&h] {
            h.exec->setInXafsMeas(true);
            h.exec->stop(true);
            h.exec->setInXafsMeas(false); // the stopped measurement's end
            h.exec->resume(Exec::ResumeFromInit);
        });
        QTRY_COMPARE(finished.size(), attempt);
        QVERIFY(h.waitForCommand(QStringLiteral("Stop"), stopAt));
        from = stopAt + 1;
        QVERIFY(takeToStart(h, from));
        QCOMPARE(h.commandsFrom(from),
                 copperEntryCommands(QStringLiteral("Cu-0001_%1.dat").arg(attempt)));
        QCOMPARE(entry->values.dataFile, QStringLiteral("Cu-0001_%1.dat").arg(attempt));
    }
    QVERIFY(
        seen.logged(QStringLiteral("Entry 1 is measured again: its data go to [Cu-0001_3.dat]; "
                                   "[Cu-0001_2.dat] keeps what the interrupted attempt wrote.")));
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 4);
    QCOMPARE(finished.at(3).at(0).toBool(), true);
    QCOMPARE(ended.size(), 4);
    QCOMPARE(ended.at(3).at(1).toInt(), int(Exec::EntryMeasuredAgain));
    QCOMPARE(ended.at(3).at(2).toString(),
             QStringLiteral("Measured again after an interruption, into [Cu-0001_3.dat]."));
}

// The server goes away during the measurement and comes back: the target, maybe still
// measuring, gets "Stop"; the entry is measured again, into Cu-0001_2.dat, once that
// measurement's end has come, and ends "measured again".
void TestExecEnds::serverBackDuringAMeasurementAwaitsItsEnd()
{
    EngineHarness h;
    FakeEntry *entry = h.addEntry(copperK());
    h.setTargetReady();
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy held(h.exec, &Exec::runHeld);
    h.start();
    QVERIFY(takeToStart(h, 0));
    h.post([&h] { h.exec->setInXafsMeas(true); });
    QVERIFY(h.settle());
    int from = int(h.recorder.commands.size());
    h.connected->store(false);
    QTRY_COMPARE(held.size(), 1);
    h.connected->store(true);
    h.setTargetReady();
    QVERIFY(h.waitForCommands(from + 3));
    QVERIFY(h.settle(20));
    QCOMPARE(h.commandsFrom(from), (QStringList{"Stop", "SetAutoModeEnable 0", "IsBusy"}));
    h.post([&h] { h.exec->setInXafsMeas(false); }); // the late end of the stopped measurement
    from += 3;
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1"), from));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("GetBlockNum"), from));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand(QStringLiteral("Start"), from));
    QStringList again = copperEntryCommands(QStringLiteral("Cu-0001_2.dat"));
    QCOMPARE(h.commandsFrom(from), again);
    QCOMPARE(entry->values.dataFile, QStringLiteral("Cu-0001_2.dat"));
    endMeasurementOf(h);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(1).toInt(), int(Exec::EntryMeasuredAgain));
}

QTEST_MAIN(TestExecEnds)
#include "tst_execends.moc"
