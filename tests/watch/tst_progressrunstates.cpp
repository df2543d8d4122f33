// The run's and the entries' states as the status service reads them from the main window's
// run progress and the engine's holds: a run that ends whole, one stopped by the operator or
// by an error, a resume, the holds for the server and the target, and the entry measured again
// after the target is back.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "exec/exec.h"
#include "mainframe/progressrunstates.h"

namespace
{
// Three entries, the second with its Exec box unchecked, and the states read from them.
struct Run {
    Run()
    {
        for (int i = 0; i < 3; ++i)
            entries.append(new QObject(&owner));
        states.setTakesPart([this](const QObject *o) { return o != entries.at(1); });
    }
    // One signal of the engine as the window hears it: "r" run started, "x N" executing,
    // "e N R [message]" entry N ended with result R, "f 1|0" finished, "h s|t|-" held for
    // the server, for the target, no longer.
    void play(const QStringList &steps)
    {
        for (const QString &step : steps) {
            const QStringList p = step.split(QLatin1Char(' '));
            const QChar c = p.at(0).at(0);
            if (c == u'r')
                progress.noticeRunStarted(entries);
            else if (c == u'x')
                progress.noticeExecuting(p.at(1).toInt());
            else if (c == u'e')
                progress.noticeEntryEnded(p.at(1).toInt(), p.at(2).toInt(), p.value(3));
            else if (c == u'f')
                progress.noticeFinished(p.at(1) == QLatin1String("1"));
            else if (c == u'h')
                states.noticeRunHeld(p.at(1) == QLatin1String("s")   ? Exec::serverAwayText()
                                     : p.at(1) == QLatin1String("t") ? Exec::targetAwayText()
                                                                     : QString());
        }
    }
    QString entryStates() const
    {
        QStringList out;
        for (int i = 0; i < states.runSize(); ++i)
            out << watchEntryStateName(states.entryState(i));
        return out.join(QLatin1Char(','));
    }

    QObject owner;
    QList<QObject *> entries;
    RunProgress progress;
    ProgressRunStates states{&progress};
};
} // namespace

class TestProgressRunStates : public QObject
{
    Q_OBJECT
private slots:
    void followsTheRun_data();
    void followsTheRun();
    void entryTimesAndMessage();
    void stepsAreTheRunsList();
    void tellsOfEachChange();
};

void TestProgressRunStates::followsTheRun_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("hold");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("entries");
    QTest::newRow("no run yet") << QStringList{} << "idle"
                                << "" << -1 << "";
    QTest::newRow("started") << QStringList{"r"} << "running"
                             << "" << -1 << "not-run,skipped,not-run";
    QTest::newRow("measuring the first") << QStringList{"r", "x 0"} << "running"
                                         << "" << 0 << "measuring,skipped,not-run";
    QTest::newRow("ended whole") << QStringList{"r", "x 0", "e 0 0", "x 2", "e 2 0", "f 1"}
                                 << "ended"
                                 << "" << -1 << "ended-well,skipped,ended-well";
    QTest::newRow("stopped by the operator") << QStringList{"r", "x 0", "e 0 2", "f 1"} << "stopped"
                                             << "" << -1 << "stopped,skipped,not-run";
    QTest::newRow("stopped after an entry") << QStringList{"r", "x 0", "e 0 0", "f 1"} << "stopped"
                                            << "" << -1 << "ended-well,skipped,not-run";
    QTest::newRow("stopped by an error")
        << QStringList{"r", "x 0", "e 0 1 boom", "f 0"} << "stopped"
        << "" << -1 << "error,skipped,not-run";
    QTest::newRow("the last entry in error")
        << QStringList{"r", "x 0", "e 0 0", "x 2", "e 2 1", "f 0"} << "stopped"
        << "" << -1 << "ended-well,skipped,error";
    QTest::newRow("finished without the entry's end")
        << QStringList{"r", "x 0", "e 0 0", "x 2", "f 1"} << "stopped"
        << "" << -1 << "ended-well,skipped,stopped";
    QTest::newRow("resumed after an error")
        << QStringList{"r", "x 0", "e 0 1", "f 0", "x 2"} << "running"
        << "" << 2 << "error,skipped,measuring";
    QTest::newRow("resumed to its end")
        << QStringList{"r", "x 0", "e 0 1", "f 0", "x 2", "e 2 0", "f 1"} << "ended"
        << "" << -1 << "error,skipped,ended-well";
    QTest::newRow("server away") << QStringList{"r", "x 0", "h s"} << "held"
                                 << "server" << 0 << "measuring,skipped,not-run";
    QTest::newRow("server back, target not yet") << QStringList{"r", "x 0", "h s", "h t"} << "held"
                                                 << "target" << 0 << "measuring,skipped,not-run";
    QTest::newRow("target away") << QStringList{"r", "x 2", "h t"} << "held"
                                 << "target" << 2 << "not-run,skipped,measuring";
    // The engine measures the interrupted entry again: it stays the one being measured.
    QTest::newRow("both back") << QStringList{"r", "x 0", "h s", "h t", "h -"} << "running"
                               << "" << 0 << "measuring,skipped,not-run";
    QTest::newRow("measured again to its end")
        << QStringList{"r", "x 0", "h t", "h -", "e 0 0", "x 2"} << "running"
        << "" << 2 << "ended-well,skipped,measuring";
    QTest::newRow("a stopped run is not held")
        << QStringList{"r", "x 0", "h t", "h -", "e 0 2", "f 1"} << "stopped"
        << "" << -1 << "stopped,skipped,not-run";
    QTest::newRow("steps outside the run are ignored")
        << QStringList{"r", "x 7", "e -1 0"} << "running"
        << "" << -1 << "not-run,skipped,not-run";
    QTest::newRow("a new run forgets the last")
        << QStringList{"r", "x 0", "e 0 1", "f 0", "r"} << "running"
        << "" << -1 << "not-run,skipped,not-run";
}

void TestProgressRunStates::followsTheRun()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, run);
    QFETCH(QString, hold);
    QFETCH(int, current);
    QFETCH(QString, entries);
    Run r;
    r.play(steps);
    QCOMPARE(watchRunStateName(r.states.runState()), run);
    QCOMPARE(watchHoldName(r.states.hold()), hold);
    QCOMPARE(r.states.heldWhy().isEmpty(), hold.isEmpty());
    QCOMPARE(r.states.currentStep(), current);
    QCOMPARE(r.entryStates(), entries);
    // The window's states are the service's, entry by entry.
    for (int i = 0; i < r.states.runSize(); ++i) {
        if (r.states.entryState(i) != WatchEntryState::Skipped)
            QCOMPARE(r.states.entryState(i),
                     ProgressRunStates::watchState(r.progress.state(r.entries.at(i))));
    }
}

void TestProgressRunStates::entryTimesAndMessage()
{
    Run r;
    const QDateTime before = QDateTime::currentDateTime();
    r.play({"r", "x 0"});
    QVERIFY(r.states.entryStart(0) >= before);
    QVERIFY(!r.states.entryEnd(0).isValid());
    r.play({"e 0 1 holder"});
    QVERIFY(r.states.entryEnd(0) >= r.states.entryStart(0));
    QCOMPARE(r.states.entryMessage(0), QStringLiteral("holder"));
    QVERIFY(!r.states.entryStart(2).isValid());
    QVERIFY(!r.states.entryStart(99).isValid());
    // Run again: the end and the message of the last attempt go.
    r.play({"f 0", "x 0"});
    QVERIFY(!r.states.entryEnd(0).isValid());
    QVERIFY(r.states.entryMessage(0).isEmpty());
    // Left unended for the next entry: it ends there, stopped.
    r.play({"x 2"});
    QCOMPARE(r.states.entryState(0), WatchEntryState::Stopped);
    QVERIFY(r.states.entryEnd(0).isValid());
    QVERIFY(r.states.entryEnd(0) <= r.states.entryStart(2));
    // A new Start: every time goes with the states.
    r.play({"f 1"});
    r.progress.clear();
    QVERIFY(!r.states.entryStart(0).isValid());
    QVERIFY(!r.states.entryEnd(0).isValid());
    QVERIFY(!r.states.entryEnd(2).isValid());
}

void TestProgressRunStates::stepsAreTheRunsList()
{
    Run r;
    QObject stranger;
    QCOMPARE(r.states.stepOf(r.entries.at(2)), -1);
    r.play({"r"});
    QCOMPARE(r.states.stepOf(r.entries.at(2)), 2);
    QCOMPARE(r.states.stepOf(&stranger), -1);
    // An entry deleted during the run keeps its step from the others.
    delete r.entries.at(0);
    QCOMPARE(r.states.stepOf(r.entries.at(2)), 2);
    QCOMPARE(r.states.entryState(0), WatchEntryState::NotYetRun);
}

void TestProgressRunStates::tellsOfEachChange()
{
    Run r;
    QSignalSpy changed(&r.states, &RunStateSource::runChanged);
    r.play({"r"});
    QCOMPARE(changed.size(), 1); // a new list, even with every state as it was
    r.play({"x 0"});
    const qsizetype afterStart = changed.size();
    QVERIFY(afterStart > 1);
    r.play({"h t", "h t"});
    QCOMPARE(changed.size(), afterStart + 1); // the same reason twice is one hold
    r.play({"h s"});
    QCOMPARE(changed.size(), afterStart + 2);
    r.play({"h -", "h -"});
    QCOMPARE(changed.size(), afterStart + 3);
}

QTEST_GUILESS_MAIN(TestProgressRunStates)
#include "tst_progressrunstates.moc"
