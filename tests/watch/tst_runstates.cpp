// The run's and the entries' states as they follow from the engine's signals today: a run
// that ends whole, one stopped by the operator or by an error, a resume, and the holds for
// the server and the target.
#include <QSignalSpy>
#include <QtTest>

#include "watch/runstates.h"

namespace {
// One signal of the engine or the client: "r" run started (3 entries, the second
// unchecked), "x N" executing, "e N R" entry N ended with result R, "f 1|0" finished,
// "s 0|1" server, "t 0|1" target.
void play(SignalRunStates &states, const QStringList &steps)
{
    // Steps run in list order within one call, so the getters can be read as soon as play()
    // returns. A letter outside r, x, e, f, s and t does nothing.
    for (const QString &step : steps) {
        // The parts are cut at each space, so a message can be one word only: "e 0 1 boom" gives
        // entry 0, result 1 and "boom". Without a fourth part, value(3) yields an empty message
        // where at(3) would assert.
        const QStringList p = step.split(QLatin1Char(' '));
        const QChar c = p.at(0).at(0);
        if (c == u'r')
            states.noticeRunStarted({true, false, true});
        else if (c == u'x')
            states.noticeExecuting(p.at(1).toInt());
        else if (c == u'e')
            states.noticeEntryEnded(p.at(1).toInt(), p.at(2).toInt(), p.value(3));
        else if (c == u'f')
            states.noticeFinished(p.at(1) == QLatin1String("1"));
        else if (c == u's')
            states.noticeServerConnected(p.at(1) == QLatin1String("1"));
        else if (c == u't')
            states.noticeTargetReady(p.at(1) == QLatin1String("1"));
    }
}

// Joins the state names in row order, so one string compares the whole run. Before a run starts
// runSize() is 0 and the string is empty.
QString entryStates(const SignalRunStates &states)
{
    QStringList out;
    for (int i = 0; i < states.runSize(); ++i)
        out << watchEntryStateName(states.entryState(i));
    return out.join(QLatin1Char(','));
}
} // namespace

// Each test builds its own SignalRunStates and drives it by play(), so nothing carries over
// between rows.
class TestRunStates : public QObject
{
    Q_OBJECT
private slots:
    void followsTheRun_data();
    void followsTheRun();
    void entryTimesAndMessage();
    void tellsOfEachChangeOnce();
};

void TestRunStates::followsTheRun_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("hold");
    // The index of the entry being executed, counted from 0, or -1 when none is.
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("entries");
    QTest::newRow("no run yet") << QStringList{} << "idle" << "" << -1 << "";
    QTest::newRow("started") << QStringList{"r"} << "running" << "" << -1 << "not-run,skipped,not-run";
    QTest::newRow("measuring the first") << QStringList{"r", "x 0"} << "running" << "" << 0
                                         << "measuring,skipped,not-run";
    // Result 0 on both checked entries makes the run "ended". The unchecked one in the middle
    // stays "skipped" and does not keep the run from counting as whole.
    QTest::newRow("ended whole") << QStringList{"r", "x 0", "e 0 0", "x 2", "e 2 0", "f 1"} << "ended" << "" << -1
                                 << "ended-well,skipped,ended-well";
    QTest::newRow("stopped by the operator") << QStringList{"r", "x 0", "e 0 2", "f 1"} << "stopped" << "" << -1
                                             << "stopped,skipped,not-run";
    // The engine reports "f 1" here as it does for a whole run. What makes it "stopped" is entry
    // 2, checked but still not run.
    QTest::newRow("stopped after an entry") << QStringList{"r", "x 0", "e 0 0", "f 1"} << "stopped" << "" << -1
                                            << "ended-well,skipped,not-run";
    QTest::newRow("stopped by an error") << QStringList{"r", "x 0", "e 0 1 boom", "f 0"} << "stopped" << "" << -1
                                         << "error,skipped,not-run";
    // No second "r" comes on a resume: an "x" after the finish sets the run going again, and entry
    // 0 keeps its error.
    QTest::newRow("resumed after an error")
        << QStringList{"r", "x 0", "e 0 1", "f 0", "x 2"} << "running" << "" << 2 << "error,skipped,measuring";
    QTest::newRow("resumed to its end")
        << QStringList{"r", "x 0", "e 0 1", "f 0", "x 2", "e 2 0", "f 1"} << "ended" << "" << -1
        << "error,skipped,ended-well";
    // With both away the hold names the server. The target is named only once the server is back,
    // as the next row shows.
    QTest::newRow("server away") << QStringList{"r", "x 0", "s 0", "t 0"} << "held" << "server" << 0
                                 << "measuring,skipped,not-run";
    QTest::newRow("server back, target not yet") << QStringList{"r", "x 0", "s 0", "t 0", "s 1"} << "held" << "target"
                                                 << 0 << "measuring,skipped,not-run";
    QTest::newRow("both back") << QStringList{"r", "x 0", "s 0", "t 0", "s 1", "t 1"} << "running" << "" << 0
                               << "measuring,skipped,not-run";
    QTest::newRow("no hold without a run") << QStringList{"s 0", "t 0"} << "idle" << "" << -1 << "";
    // The target is still away at the end, yet a run that has stopped reports no hold.
    QTest::newRow("a stopped run is not held") << QStringList{"r", "x 0", "t 0", "e 0 2", "f 1"} << "stopped" << ""
                                               << -1 << "stopped,skipped,not-run";
    // The run has rows 0 to 2, so 7 and -1 fall on either side of it and must leave the current
    // step at -1.
    QTest::newRow("steps outside the run are ignored") << QStringList{"r", "x 7", "e -1 0"} << "running" << "" << -1
                                                       << "not-run,skipped,not-run";
}

void TestRunStates::followsTheRun()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, run);
    QFETCH(QString, hold);
    QFETCH(int, current);
    QFETCH(QString, entries);
    SignalRunStates states;
    play(states, steps);
    QCOMPARE(watchRunStateName(states.runState()), run);
    QCOMPARE(watchHoldName(states.hold()), hold);
    QCOMPARE(states.currentStep(), current);
    QCOMPARE(entryStates(states), entries);
}

void TestRunStates::entryTimesAndMessage()
{
    SignalRunStates states;
    // Taken before the steps, so the start cannot be earlier. The comparison allows equality
    // because both may fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTime();
    play(states, {"r", "x 0"});
    QVERIFY(states.entryStart(0) >= before);
    QVERIFY(!states.entryEnd(0).isValid());
    play(states, {"e 0 1 holder"});
    QVERIFY(states.entryEnd(0) >= states.entryStart(0));
    QCOMPARE(states.entryMessage(0), QStringLiteral("holder"));
    // Entry 2 was never executed and 99 is no entry at all; both give an invalid time.
    QVERIFY(!states.entryStart(2).isValid());
    QVERIFY(!states.entryStart(99).isValid());
    // Run again: the end and the message of the last attempt go.
    play(states, {"f 0", "x 0"});
    QVERIFY(!states.entryEnd(0).isValid());
    QVERIFY(states.entryMessage(0).isEmpty());
}

void TestRunStates::tellsOfEachChangeOnce()
{
    SignalRunStates states;
    // The spy has to be there before the first step, or the changes counted below would be missed.
    QSignalSpy changed(&states, &RunStateSource::changed);
    play(states, {"r", "x 0", "t 1", "t 1", "s 1"});
    // The two are "r" and "x 0"; the three connection steps after them add none.
    QCOMPARE(changed.size(), 2); // the target and server were already known to be there
    play(states, {"t 0", "t 0"});
    // Only the first "t 0" changes anything, so the count goes from 2 to 3.
    QCOMPARE(changed.size(), 3);
}

QTEST_GUILESS_MAIN(TestRunStates)
#include "tst_runstates.moc"
