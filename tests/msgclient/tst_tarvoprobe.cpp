// A server whose process hangs keeps its connection open and says nothing: the client's probe
// notices it within its deadline. And the waits between attempts to connect again are fitted
// into the time a caller allows for them.
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include "tests/msgclient/tarvofixture.h"

using namespace tarvotest;

class TestTarvoProbe : public QObject, public TarvoFixture
{
    Q_OBJECT
private slots:
    void init() { setUpFolder(); }
    void cleanup()
    {
        if (m_server->process().state() != QProcess::NotRunning)
            ::kill(pid_t(m_server->process().processId()), SIGCONT);
        tearDownFolder();
    }

    void hungServerIsTakenAsLost();
    void answeringServerKeepsTheConnection();
    void reconnectWaitIsCutToTheDeadline_data();
    void reconnectWaitIsCutToTheDeadline();
};

void TestTarvoProbe::hungServerIsTakenAsLost()
{
    QVERIFY(startServer());
    auto client = makeClient(m_server->port());
    client->setReconnectDelays(0, 0);
    client->setProbe(200, 300, QStringLiteral("flgon Dorvak"));
    QSignalSpy notAnswering(client.get(), &Tarvo::tarvoNotAnswering);
    QSignalSpy lost(client.get(), &Tarvo::tarvoIsNotReady);
    QSignalSpy logged(client.get(), &Tarvo::log);
    QVERIFY(connectClient(*client));
    // The process stops, as a hung one does: its connections stay open, nothing comes back.
    QCOMPARE(::kill(pid_t(m_server->process().processId()), SIGSTOP), 0);
    QTRY_COMPARE_WITH_TIMEOUT(lost.size(), 1, 20000);
    QCOMPARE(notAnswering.size(), 1);
    QVERIFY(!client->isConnected());
    QVERIFY2(anyContains(texts(logged), QStringLiteral("is not answering: nothing came back within "
                                                       "0.3 s of a probe after 0.2 s of silence")),
             qPrintable(texts(logged).join('\n')));
}

void TestTarvoProbe::answeringServerKeepsTheConnection()
{
    // The server answers every probe: however long the silence of the nodes, the connection
    // stays. The deadline is long, so a busy machine answers in time.
    QVERIFY(startServer());
    auto client = makeClient(m_server->port());
    client->setProbe(50, 30000, QStringLiteral("flgon Dorvak"));
    QSignalSpy notAnswering(client.get(), &Tarvo::tarvoNotAnswering);
    QSignalSpy answers(client.get(), &Tarvo::anyAns);
    QSignalSpy logged(client.get(), &Tarvo::log);
    QVERIFY(connectClient(*client));
    QTRY_VERIFY_WITH_TIMEOUT(answers.size() >= 3, 20000);
    QVERIFY(client->isConnected());
    QCOMPARE(notAnswering.size(), 0);
    QCOMPARE(answers.last().at(0).value<AMsg>().msgName, QStringLiteral("flgon"));
    // A probe is not a sent line of the log.
    QVERIFY2(!anyContains(texts(logged), QStringLiteral("flgon")),
             qPrintable(texts(logged).join('\n')));
}

void TestTarvoProbe::reconnectWaitIsCutToTheDeadline_data()
{
    QTest::addColumn<int>("firstMs");
    QTest::addColumn<int>("deadlineMs"); // 0: no deadline
    QTest::addColumn<int>("atMostMs");
    QTest::addColumn<int>("atLeastMs");
    // The last attempt comes 2 s before the deadline, never sooner than 0.25 s after the last.
    QTest::newRow("no deadline") << 20000 << 0 << 20000 << 19000;
    QTest::newRow("wait past the deadline") << 20000 << 8000 << 6000 << 250;
    QTest::newRow("wait within the deadline") << 1000 << 60000 << 1000 << 250;
    QTest::newRow("deadline nearly over") << 20000 << 1000 << 250 << 1;
    QTest::newRow("short wait, deadline nearly over") << 200 << 1000 << 200 << 1;
}

void TestTarvoProbe::reconnectWaitIsCutToTheDeadline()
{
    QFETCH(int, firstMs);
    QFETCH(int, deadlineMs);
    QFETCH(int, atMostMs);
    QFETCH(int, atLeastMs);
    QVERIFY(startServer());
    const quint16 port = m_server->port();
    auto client = makeClient(port);
    client->setReconnectDelays(firstMs, 60000);
    QSignalSpy logged(client.get(), &Tarvo::log);
    QVERIFY(connectClient(*client));
    // Set while connected: it bounds the waits that follow a loss.
    if (deadlineMs > 0)
        client->setReconnectDeadline(QDeadlineTimer(deadlineMs));
    m_server->kill();
    QTRY_VERIFY_WITH_TIMEOUT(client->reconnectPending(), 10000);
    // A coarse timer may fire up to 5 % late, and says so in its remaining time.
    const int wait = client->reconnectRemainingMs();
    QVERIFY2(wait <= atMostMs + atMostMs / 20 + 20 && wait >= atLeastMs,
             qPrintable(QString::number(wait)));
    QCOMPARE(anyContains(texts(logged), QStringLiteral("before the time allowed for it ends")),
             atMostMs < firstMs);

    // A deadline given during a wait cuts it too; Forever leaves the next waits alone.
    if (deadlineMs == 0) {
        client->setReconnectDeadline(QDeadlineTimer(5000));
        QVERIFY(client->reconnectRemainingMs() <= 3200);
        client->setReconnectDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
        QVERIFY(client->reconnectRemainingMs() <= 3200); // a wait under way stays cut
    }
}

QTEST_MAIN(TestTarvoProbe)
#include "tst_tarvoprobe.moc"
