// What a misbehaving server sends, against the whole program in this process: a line without
// end of 100 MB, and a flood of 100,000 events. The program stays up, its memory bounded and
// its window responsive.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "fakeserver.h"
#include "faultsbody.h"
#include "mainframe/targetevents.h"

using namespace faults;

// Runs the client program and a fake server in one process, both driven by the event loop inside
// the QTRY waits. Each test points the configuration at its own server before it builds a Program,
// waits for the connection, sends the bad input and then checks what the client logged, answered
// or showed. initTestCase has to come first, as it writes the key file that the tests pass to
// pointClientAt. The floods are judged by the longest GUI stall, while the total time is only
// reported and bounded by the wait.
class TestFaultsClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void endlessLineDropsTheConnection_data();
    void endlessLineDropsTheConnection();
    void floodOfEventsIsHandledWithoutStall();
    void floodOfCommandsIsAnsweredWithoutStall();

private:
    QTemporaryDir m_dir;
    QString m_keyFile;
};

void TestFaultsClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(setUpProgram());
    QVERIFY(QDir::setCurrent(m_dir.path()));
    m_keyFile = m_dir.filePath(QStringLiteral("Pelmot.key"));
    QFile key(m_keyFile);
    QVERIFY(key.open(QIODevice::WriteOnly));
    // The file is closed, and so flushed, when key goes out of scope at the end of this method,
    // before a test needs it.
    key.write("some-key\n");
}

void TestFaultsClient::endlessLineDropsTheConnection_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("after the log-in") << true;
    QTest::newRow("in place of the challenge") << false;
}

void TestFaultsClient::endlessLineDropsTheConnection()
{
    QFETCH(bool, loggedIn);
    constexpr qint64 Total = 100LL * 1024 * 1024;
    FakeServer server(loggedIn);
    pointClientAt(server.port(), m_keyFile);
    Program program;
    // In the second row the endless line takes the place of the challenge, so there is no log-in
    // to wait for, just the accepted socket.
    if (loggedIn)
        QTRY_VERIFY_WITH_TIMEOUT(program.client()->isConnected(), 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(server.peerConnected(), 10000);

    // VmHWM is the peak resident size on Linux, so it also keeps a short peak that is over by the
    // time of the second reading. The fake server's buffers count too, as it shares the process.
    const qint64 peakBefore = memoryKiB("VmHWM");
    server.pumpWithoutLineEnd(Total);
    // Either outcome ends this wait: a client that swallows everything brings pumpLeft() to 0, and
    // the test need not sit out the 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(server.peerGone() || server.pumpLeft() == 0, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(server.peerGone(), 10000);
    const qint64 peakAfter = memoryKiB("VmHWM");
    qInfo("sent %lld of %lld bytes before the client closed; peak memory %lld -> %lld KiB",
          server.bytesSent(), Total, peakBefore, peakAfter);
    QVERIFY2(server.pumpLeft() > 0, "the client took 100 MB without a line end");
    // The client holds at most one line of 1 MiB plus one read; the sender a few chunks.
    QVERIFY2(peakAfter - peakBefore < 64 * 1024, "memory grew with the endless line");

    QTRY_COMPARE(program.statusText(), QStringLiteral("Disconnected"));
    QVERIFY(program.logText().contains(
        QStringLiteral("Tarvo sent a line longer than 1048576 bytes; closing the connection.")));
    QCOMPARE(program.logText().contains(QStringLiteral("Disconnected from Tarvo")), loggedIn);

    // Still a working program: it connects to a sound server again.
    FakeServer sound;
    // The first server still exists with its own port, so the client is given the new one before
    // it connects.
    program.client()->setPortText(QString::number(sound.port()));
    program.client()->connectToTarvo();
    QTRY_VERIFY_WITH_TIMEOUT(program.client()->isConnected(), 10000);
}

void TestFaultsClient::floodOfEventsIsHandledWithoutStall()
{
    constexpr int Events = 100000;
    FakeServer server;
    pointClientAt(server.port(), m_keyFile);
    Program program;
    program.body->show();
    QTRY_VERIFY_WITH_TIMEOUT(program.client()->isConnected(), 10000);
    QSignalSpy moving(program.body->findChild<TargetEvents *>(), &TargetEvents::setMainThIsMoving);

    QByteArray flood;
    // An event line is 31 bytes, so 34 for each leaves room and the loop appends without
    // reallocating.
    flood.reserve(Events * 34);
    for (int i = 0; i < Events; ++i)
        flood +=
            (i % 2 == 0) ? "Dorvak>Pelmot _EvMovingCurTh 1\n" : "Dorvak>Pelmot _EvMovingCurTh 0\n";
    QElapsedTimer clock;
    clock.start();
    StallMeter stalls;
    server.peer()->write(flood);
    QTRY_COMPARE_WITH_TIMEOUT(moving.size(), Events, 120000);
    const qint64 totalMs = clock.elapsed();
    // Let the engine's and the panel's share of the flood pass through the loop too.
    QTRY_VERIFY_WITH_TIMEOUT(!program.panel()->isOn(ExecCtrl::MainThMoving), 30000);
    QTest::qWait(100);
    qInfo("%d events handled in %lld ms; longest GUI stall %lld ms", Events, totalMs,
          stalls.longestMs());

    // Neighbouring events differ, so a loss shows at once: without event 5, index 5 would hold the
    // true of event 6 where false is expected.
    for (int i = 0; i < Events; ++i) {
        if (moving.at(i).at(0).toBool() != (i % 2 == 0))
            QFAIL(qPrintable(QStringLiteral("event %1 handled out of order or lost").arg(i)));
    }
    QVERIFY2(stalls.longestMs() < 2000,
             qPrintable(QStringLiteral("the GUI thread stalled %1 ms").arg(stalls.longestMs())));
    QVERIFY(program.client()->isConnected());
}

// Commands from another node are each answered and logged: 100,000 answers and log lines.
void TestFaultsClient::floodOfCommandsIsAnsweredWithoutStall()
{
    constexpr int Commands = 100000;
    FakeServer server;
    pointClientAt(server.port(), m_keyFile);
    Program program;
    program.body->show();
    program.logWindow()->show();
    program.logWindow()->setLogFileName(m_dir.filePath(QStringLiteral("flood.log")));
    // With the window shown and the file switched on, painting and writing 100,000 lines are part
    // of the measured load.
    program.logWindow()->setWriteTo(true);
    QTRY_VERIFY_WITH_TIMEOUT(program.client()->isConnected(), 10000);
    QSignalSpy answers(program.client(), &Tarvo::sendingAnsToTarvo);

    QByteArray flood;
    for (int i = 0; i < Commands; ++i)
        flood += "Ganthurol>Pelmot Cmd" + QByteArray::number(i) + '\n';
    QElapsedTimer clock;
    clock.start();
    StallMeter stalls;
    server.peer()->write(flood);
    QTRY_COMPARE_WITH_TIMEOUT(answers.size(), Commands, 120000);
    const qint64 totalMs = clock.elapsed();
    QTest::qWait(100);
    qInfo("%d commands answered and logged in %lld ms; longest GUI stall %lld ms", Commands,
          totalMs, stalls.longestMs());
    // The number is Commands - 1, so this text has to change together with the constant.
    QCOMPARE(answers.last().at(0).toString(),
             QStringLiteral("Pelmot>Ganthurol @Cmd99999 Er: Unknown Command"));
    // The spy counts answers as the client emits them; their bytes reach the server later, so its
    // side gets a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(
        QString::fromUtf8(server.received()).count(QStringLiteral("Er: Unknown Command")), Commands,
        60000);
    const QString logged = readAllText(m_dir.filePath(QStringLiteral("flood.log")));
    QCOMPARE(logged.count(QStringLiteral("**** Er: Cmd")), Commands);
    QVERIFY2(stalls.longestMs() < 2000,
             qPrintable(QStringLiteral("the GUI thread stalled %1 ms").arg(stalls.longestMs())));
}

QTEST_MAIN(TestFaultsClient)
#include "tst_faultsclient.moc"
