// Stop after this entry, and how the engine reports the end of each entry, with the real
// engine in its worker thread and stand-in entries (tests/exec/engineharness.h).
#include <QSignalSpy>
#include <QtTest>

#include "../exec/engineharness.h"
#include "config/tables.h"

class TestStopAfterEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void endsTheRunBeforeTheNextEntry_data();
    void endsTheRunBeforeTheNextEntry();
    void operatorStopUsesTheRequestUp();
    void eachEntryEndIsReportedOnce_data();
    void eachEntryEndIsReportedOnce();

private:
    // Everything the engine emitted so far has been delivered here (it need not be ticking).
    static void drain(EngineHarness &h)
    {
        h.inEngine([] {});
        QCoreApplication::processEvents();
    }
    // Starts a run of the harness's entries and takes the first one up to its "Start".
    void runFirstEntryToStart(EngineHarness &h);
    // With the entry's three prompts up: confirms them and takes the entry up to its "Start",
    // looking at the commands from `from` on.
    void confirmPromptsAndTakeToStart(EngineHarness &h, int from = 0);
};

void TestStopAfterEntry::initTestCase()
{
    Exec::registerMetaTypes();
    ConfiguredTables t;
    t.hocModes.add(QStringLiteral(" 1 4000 30000"));
    t.monoModes.add(QStringLiteral(" 1 4000 30000"));
    ConfiguredTables::setInstance(t);
}

void TestStopAfterEntry::runFirstEntryToStart(EngineHarness &h)
{
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    h.start();
    QTRY_COMPARE(prompts.size(), 3);
    confirmPromptsAndTakeToStart(h);
}

void TestStopAfterEntry::confirmPromptsAndTakeToStart(EngineHarness &h, int from)
{
    for (int t = 0; t < 3; ++t)
        h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
    QVERIFY(h.waitForCommand(QStringLiteral("MoveSHolderTo 1"), from));
    lowerMovesOf(h);
    QVERIFY(h.waitForCommand(QStringLiteral("GetBlockNum"), from));
    h.post([&h] { h.exec->setReceivedBlockNum(1); });
    QVERIFY(h.waitForCommand(QStringLiteral("Start"), from));
}

void TestStopAfterEntry::endsTheRunBeforeTheNextEntry_data()
{
    QTest::addColumn<bool>("askBeforeStart"); // asked while the entry is still being set up
    QTest::addColumn<bool>("undo");           // pressed a second time before the entry ends
    QTest::newRow("asked during the measurement") << false << false;
    QTest::newRow("asked while the entry is set up") << true << false;
    QTest::newRow("asked and undone") << false << true;
}

void TestStopAfterEntry::endsTheRunBeforeTheNextEntry()
{
    QFETCH(bool, askBeforeStart);
    QFETCH(bool, undo);
    EngineHarness h;
    h.addEntry(copperK(QStringLiteral("1")));
    h.addEntry(zincK(QStringLiteral("2")));
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy executing(h.exec, &Exec::executing);
    QSignalSpy changed(h.exec, &Exec::stopAfterEntryChanged);

    if (askBeforeStart) {
        QSignalSpy prompts(h.exec, &Exec::newPrompt);
        h.start();
        QTRY_COMPARE(executing.size(), 1);
        h.post([&h] { h.exec->setStopAfterEntry(true); });
        QTRY_COMPARE(prompts.size(), 3);
        // The entry asked for still measures as usual.
        confirmPromptsAndTakeToStart(h);
    } else {
        runFirstEntryToStart(h);
        h.post([&h] { h.exec->setStopAfterEntry(true); });
    }
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().at(0).toBool(), true);
    if (undo) {
        h.post([&h] { h.exec->setStopAfterEntry(false); });
        QTRY_COMPARE(changed.last().at(0).toBool(), false);
    }
    QVERIFY(h.settle());
    QCOMPARE(finished.size(), 0);
    const int atEnd = h.recorder.commands.size();

    endMeasurementOf(h); // the target's EvEndMeas
    if (undo) {
        QTRY_COMPARE(executing.size(), 2);
        QVERIFY(h.waitForCommand(QStringLiteral("SelectAtom 30"), atEnd));
        QVERIFY(!h.commandsFrom(atEnd).contains(QStringLiteral("Stop")));
        QVERIFY(h.running());
        return;
    }
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    drain(h);
    QCOMPARE(h.commandsFrom(atEnd), QStringList({QStringLiteral("Stop")}));
    QCOMPARE(executing.size(), 1);
    QCOMPARE(changed.last().at(0).toBool(), false); // used up: the button pops out

    // Resume with Next goes on with the entry after the one that ended.
    const int resumedAt = h.recorder.commands.size();
    h.post([&h] { h.exec->resume(Exec::ResumeFromNext); });
    QTRY_COMPARE(executing.size(), 2);
    QCOMPARE(executing.at(1).at(0).toInt(), 1);
    QVERIFY(h.waitForCommands(resumedAt + 2));
    QCOMPARE(h.commandsFrom(resumedAt).mid(0, 2),
             QStringList({QStringLiteral("SelectAtom 30"), QStringLiteral("SelectEdge 0")}));
    QVERIFY(h.running());
}

void TestStopAfterEntry::operatorStopUsesTheRequestUp()
{
    EngineHarness h;
    h.addEntry(copperK(QStringLiteral("1")));
    h.addEntry(copperK(QStringLiteral("1")));
    h.setTargetReady();
    QSignalSpy finished(h.exec, &Exec::finished);
    QSignalSpy executing(h.exec, &Exec::executing);
    QSignalSpy changed(h.exec, &Exec::stopAfterEntryChanged);
    QSignalSpy prompts(h.exec, &Exec::newPrompt);
    runFirstEntryToStart(h);
    h.post([&h] { h.exec->setStopAfterEntry(true); });
    h.post([&h] { h.exec->stop(true); }); // the operator's Stop during the measurement
    QTRY_COMPARE(finished.size(), 1);
    QTRY_COMPARE(changed.last().at(0).toBool(), false);

    // Resumed from the beginning of the entry, the run no longer stops after it.
    h.post([&h] { h.exec->resume(Exec::ResumeFromInit); });
    h.post([&h] { h.exec->setInXafsMeas(false); }); // the stopped measurement's end
    QTRY_COMPARE(executing.size(), 2);
    QTRY_COMPARE(prompts.size(), 6); // the first entry's three prompts again
    confirmPromptsAndTakeToStart(h, h.recorder.commands.size());
    endMeasurementOf(h);
    QTRY_COMPARE(executing.size(), 3);
    QCOMPARE(finished.size(), 1);
}

void TestStopAfterEntry::eachEntryEndIsReportedOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("measurement ended") << "end" << int(Exec::EntryEndedWell) << QString();
    QTest::newRow("start refused by the target")
        << "start error" << int(Exec::EntryEndedWithError) << QStringLiteral("no beam");
    QTest::newRow("holder jammed")
        << "holder error" << int(Exec::EntryEndedWithError) << QStringLiteral("jammed");
    QTest::newRow("holder error without a text")
        << "holder error, no text" << int(Exec::EntryEndedWithError)
        << Exec::flagName(Exec::ErrSHolderMove);
    QTest::newRow("operator's Stop") << "stop" << int(Exec::EntryStopped) << QString();
}

void TestStopAfterEntry::eachEntryEndIsReportedOnce()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    QFETCH(QString, message);
    EngineHarness h;
    h.addEntry(copperK(QStringLiteral("1")));
    h.setTargetReady();
    QSignalSpy started(h.exec, &Exec::runStarted);
    QSignalSpy ended(h.exec, &Exec::entryEnded);
    QSignalSpy finished(h.exec, &Exec::finished);
    runFirstEntryToStart(h);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.at(0).at(0).value<QList<QObject *>>(), QList<QObject *>({h.entries.at(0)}));
    QCOMPARE(ended.size(), 0);

    if (how == QLatin1String("end"))
        endMeasurementOf(h);
    else if (how == QLatin1String("start error"))
        h.post([&h] { h.exec->setErrStartingXAFSMeas(true, QStringLiteral("no beam")); });
    else if (how == QLatin1String("holder error"))
        h.post([&h] { h.exec->setErrSHolderMove(true, QStringLiteral(" jammed")); });
    else if (how == QLatin1String("holder error, no text"))
        h.post([&h] { h.exec->setErrSHolderMove(true, QString()); });
    else
        h.post([&h] { h.exec->stop(true); });
    QTRY_COMPARE(finished.size(), 1);
    drain(h);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), 0);
    QCOMPARE(ended.at(0).at(1).toInt(), result);
    QCOMPARE(ended.at(0).at(2).toString(), message);

    // A later error event while idle ends no entry a second time.
    h.post([&h] { h.exec->setErrStartingXAFSMeas(true, QStringLiteral("late")); });
    drain(h);
    QCOMPARE(ended.size(), 1);
}

QTEST_MAIN(TestStopAfterEntry)
#include "tst_stopafterentry.moc"
