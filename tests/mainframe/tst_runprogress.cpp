// Each entry's state through a run as the engine's signals report it, the entries known by
// object: what the window colours and what other readers of the run ask for.
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "exec/exec.h"
#include "exec/runstate.h"
#include "mainframe/runprogress.h"

using State = RunProgress::EntryState;

class TestRunProgress : public QObject
{
    Q_OBJECT
private slots:
    void entryEnds_data();
    void entryEnds();
    void endWithoutItsReport_data();
    void endWithoutItsReport();
    void statesLastUntilTheNextStart();
    void stepsOutsideTheRunAreIgnored();
    void deletedEntryIsForgotten();
    void endsFromThePublishedState_data();
    void endsFromThePublishedState();
};

void TestRunProgress::entryEnds_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("message");
    QTest::newRow("ended well") << int(Exec::EntryEndedWell) << int(State::EndedWell) << QString();
    QTest::newRow("error") << int(Exec::EntryEndedWithError) << int(State::EndedWithError)
                           << QStringLiteral("no beam");
    QTest::newRow("stopped") << int(Exec::EntryStopped) << int(State::Stopped) << QString();
    QTest::newRow("unknown result counts as an error")
        << 7 << int(State::EndedWithError) << QStringLiteral("?");
}

void TestRunProgress::entryEnds()
{
    QFETCH(int, result);
    QFETCH(int, state);
    QFETCH(QString, message);
    QObject a, b;
    RunProgress p;
    QSignalSpy changed(&p, &RunProgress::entryStateChanged);
    QSignalSpy current(&p, &RunProgress::currentChanged);
    p.noticeRunStarted({&a, &b});
    QCOMPARE(p.state(&a), State::NotRun);
    QVERIFY(!p.isRunning());
    p.noticeExecuting(1);
    QVERIFY(p.isRunning());
    QCOMPARE(p.current(), &b);
    QCOMPARE(p.state(&b), State::Measuring);
    QCOMPARE(current.last().at(0).value<QObject *>(), &b);
    p.noticeEntryEnded(1, result, message);
    QCOMPARE(int(p.state(&b)), state);
    QCOMPARE(p.message(&b), state == int(State::EndedWithError) ? message : QString());
    QCOMPARE(p.current(), nullptr);
    QCOMPARE(p.state(&a), State::NotRun);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).value<QObject *>(), &b);
    QCOMPARE(int(changed.last().at(1).value<State>()), state);
    p.noticeFinished(result == Exec::EntryEndedWell);
    QVERIFY(!p.isRunning());
    QCOMPARE(int(p.state(&b)), state); // the end of the run changes no ended entry
}

void TestRunProgress::endWithoutItsReport_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("state");
    QTest::newRow("stopped") << true << int(State::Stopped);
    QTest::newRow("ended with an error") << false << int(State::EndedWithError);
}

// A run that ends while an entry is still measuring never shows it as ended well.
void TestRunProgress::endWithoutItsReport()
{
    QFETCH(bool, ok);
    QFETCH(int, state);
    QObject a;
    RunProgress p;
    p.noticeRunStarted({&a});
    p.noticeExecuting(0);
    p.noticeFinished(ok);
    QCOMPARE(int(p.state(&a)), state);
    QVERIFY(!p.isRunning());
}

void TestRunProgress::statesLastUntilTheNextStart()
{
    QObject a, b, c;
    RunProgress p;
    p.noticeRunStarted({&a, &b});
    p.noticeExecuting(0);
    p.noticeEntryEnded(0, Exec::EntryEndedWell, QString());
    p.noticeExecuting(1);
    p.noticeEntryEnded(1, Exec::EntryEndedWithError, QStringLiteral("jammed"));
    p.noticeFinished(false);
    QCOMPARE(p.state(&a), State::EndedWell);
    QCOMPARE(p.state(&b), State::EndedWithError);
    QVERIFY(!p.holds(&c));

    // A Start clears the looks but keeps the run's list, which a Resume would go on with.
    QSignalSpy changed(&p, &RunProgress::entryStateChanged);
    p.clear();
    QCOMPARE(p.state(&a), State::NotRun);
    QCOMPARE(p.state(&b), State::NotRun);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(p.runEntries(), (QList<QObject *>{&a, &b}));
    // The run the engine accepts next replaces it.
    p.noticeRunStarted({&c});
    QCOMPARE(p.runEntries(), QList<QObject *>{&c});
    QVERIFY(!p.holds(&a));
}

void TestRunProgress::stepsOutsideTheRunAreIgnored()
{
    QObject a;
    RunProgress p;
    QSignalSpy changed(&p, &RunProgress::entryStateChanged);
    p.noticeExecuting(0); // no run known
    p.noticeRunStarted({&a});
    p.noticeExecuting(3);
    p.noticeExecuting(-1);
    p.noticeEntryEnded(5, Exec::EntryEndedWell, QString());
    QCOMPARE(changed.size(), 0);
    QVERIFY(!p.isRunning());
    QCOMPARE(p.current(), nullptr);
}

void TestRunProgress::deletedEntryIsForgotten()
{
    auto a = std::make_unique<QObject>();
    QObject b;
    RunProgress p;
    p.noticeRunStarted({a.get(), &b});
    p.noticeExecuting(0);
    a.reset();
    QCOMPARE(p.current(), nullptr);
    QCOMPARE(p.runEntries(), (QList<QObject *>{nullptr, &b}));
    p.noticeEntryEnded(0, Exec::EntryEndedWell,
                       QString()); // reported for the deleted one: harmless
    p.noticeExecuting(1);
    QCOMPARE(p.state(&b), State::Measuring);
}

void TestRunProgress::endsFromThePublishedState_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("endNumber");
    QTest::addColumn<bool>("ends");
    QTest::newRow("another end of the run") << 1 << 2 << true;
    QTest::newRow("the same end told again") << 1 << 1 << false;
    QTest::newRow("a new run's first end") << 2 << 1 << true;
}

// The state carries only the latest end: a state that repeats it (another lamp changed) must
// not end the entry that is being measured again since.
void TestRunProgress::endsFromThePublishedState()
{
    QFETCH(int, run);
    QFETCH(int, endNumber);
    QFETCH(bool, ends);
    QObject a;
    RunProgress p;
    p.noticeRunStarted({&a});
    p.noticeExecuting(0);
    RunState s;
    s.runNumber = 1;
    p.noticeRunState(s);
    QCOMPARE(p.state(&a), State::Measuring);
    s.endedEntry = 0;
    s.endedResult = Exec::EntryEndedWithError;
    s.endedMessage = QStringLiteral("jammed");
    s.endNumber = 1;
    p.noticeRunState(s);
    QCOMPARE(p.state(&a), State::EndedWithError);
    QCOMPARE(p.message(&a), QStringLiteral("jammed"));

    p.noticeExecuting(0); // measured again
    s.runNumber = run;
    s.endNumber = endNumber;
    if (ends) {
        s.endedResult = Exec::EntryEndedWell;
        s.endedMessage.clear();
    }
    s.setLamp(RunLamp::TargetIsReady, true);
    p.noticeRunState(s);
    QCOMPARE(p.state(&a), ends ? State::EndedWell : State::Measuring);
}

QTEST_MAIN(TestRunProgress)
#include "tst_runprogress.moc"
