// The message client when things go wrong around it: the server closing with lines still
// waiting, the connection dropped or the log-in missed (reconnection), another node sending
// forged headers or over-long commands, and the fuzz harness's seeds.
#include "msgclient/tarvo.h"
#include "tests/msgclient/tarvofixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace tarvotest;

class TestTarvoRecovery : public QObject, private TarvoFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void reconnectsWhenTheServerComesBack_data();
    void reconnectsWhenTheServerComesBack();
    void operatorDisconnectIsNotUndone();
    void logInMissedWhileBusyIsTriedAgain();
    void forgedHeaderNotAnswered_data();
    void forgedHeaderNotAnswered();
    void answerNeverPastTheLineBound();
    void linesBeforeTheServerClosesAreHandled_data();
    void linesBeforeTheServerClosesAreHandled();
    void fuzzSeedsGetPastTheLogIn_data();
    void fuzzSeedsGetPastTheLogIn();
};

void TestTarvoRecovery::init()
{
    setUpFolder();
}

void TestTarvoRecovery::cleanup()
{
    tearDownFolder();
}

void TestTarvoRecovery::reconnectsWhenTheServerComesBack_data()
{
    QTest::addColumn<bool>("connectedFirst");
    QTest::newRow("connection dropped") << true;
    QTest::newRow("server not there at start") << false;
}

void TestTarvoRecovery::reconnectsWhenTheServerComesBack()
{
    QFETCH(bool, connectedFirst);
    quint16 port = 0;
    if (connectedFirst) {
        QVERIFY(startServer());
        port = m_server->port();
    } else {
        QTcpServer probe; // a port nobody listens on once it is closed again
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
    }
    auto t = makeClient(port);
    t->setReconnectDelays(100, 400);
    QSignalSpy ready(t.get(), &Tarvo::tarvoIsReady);
    QSignalSpy log(t.get(), &Tarvo::log);
    t->connectToTarvo();
    if (connectedFirst) {
        QTRY_COMPARE(ready.size(), 1);
        m_server->kill();
        QTRY_COMPARE(t->connectionState(), 0);
    }
    // Attempts go on, with growing waits, while nobody listens.
    QTRY_VERIFY_WITH_TIMEOUT(texts(log).filter("again in").size() >= 3, 10000);
    QVERIFY(anyContains(texts(log), "again in 0.4 s"));
    QVERIFY(!anyContains(texts(log), "again in 0.8 s"));
    ServerProcess again;
    QVERIFY(again.start(m_keysDir, {"--port", QString::number(port)}));
    QTRY_VERIFY_WITH_TIMEOUT(t->isConnected(), 10000);
    QCOMPARE(ready.size(), connectedFirst ? 2 : 1);
    QVERIFY(!t->reconnectPending());
}

void TestTarvoRecovery::operatorDisconnectIsNotUndone()
{
    QVERIFY(startServer());
    auto t = makeClient(m_server->port());
    t->setReconnectDelays(50, 50);
    QSignalSpy ready(t.get(), &Tarvo::tarvoIsReady);
    QVERIFY(connectClient(*t));
    QSignalSpy log(t.get(), &Tarvo::log);
    t->connectToTarvo(); // the button "Disconnect"
    QTRY_COMPARE(t->connectionState(), 0);
    QVERIFY(!t->reconnectPending());
    QTest::qWait(300);
    QCOMPARE(t->connectionState(), 0);
    QCOMPARE(ready.size(), 1);
    QVERIFY(!anyContains(texts(log), "again in"));
    // Reconnecting off: a dropped connection stays dropped.
    QVERIFY(connectClient(*t));
    t->setReconnectDelays(0, 0);
    m_server->kill();
    QTRY_COMPARE(t->connectionState(), 0);
    QVERIFY(!t->reconnectPending());
}

void TestTarvoRecovery::logInMissedWhileBusyIsTriedAgain()
{
    // The server gives up on a log-in after 300 ms; the window is busy longer than that.
    QVERIFY(startServer({"--auth-timeout", "300"}));
    auto t = makeClient(m_server->port());
    t->setReconnectDelays(100, 400);
    QSignalSpy log(t.get(), &Tarvo::log);
    t->connectToTarvo();
    QThread::msleep(1000);
    QTRY_VERIFY_WITH_TIMEOUT(t->isConnected(), 10000);
    QVERIFY(texts(log).filter("sending key").size() >= 2);
    QVERIFY(anyContains(texts(log), "again in"));
}

void TestTarvoRecovery::forgedHeaderNotAnswered_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("second header in the channel")
        << QByteArray("Evil>Pelmot.x>Dorvak.remote Hello");
    QTest::newRow("second header, unknown command")
        << QByteArray("Evil>Pelmot.x>Dorvak.remote Stop");
    QTest::newRow("blank in a quoted channel")
        << QByteArray("\"Evil>Pelmot.x Dorvak.remote\" Hello");
    QTest::newRow("blank in the sender's channel")
        << QByteArray("\"Evil.a Dorvak.remote>Pelmot\" Hello");
}

void TestTarvoRecovery::forgedHeaderNotAnswered()
{
    QFETCH(QByteArray, line);
    writeFile(m_keysDir + "/Evil.key", "evil-key\n");
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    LinePeer evil;
    QVERIFY(evil.login(m_server->port(), "Evil", "evil-key"));
    // What a main window does with a command it does not know.
    connect(t.get(), &Tarvo::anyAsk, t.get(),
            [&](const AMsg &m) { t->sendAns(m, "Er: Unknown Command"); });
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy answered(t.get(), &Tarvo::sendingAnsToTarvo);
    evil.writeLine(line);
    QTRY_VERIFY(anyContains(texts(log), "malformed header"));
    QCOMPARE(answered.size(), 0);
    // The same node with a plain header is answered, and that answer is the only line anyone got.
    evil.writeLine("Evil>Pelmot Hello");
    QCOMPARE(evil.waitLine(),
             QByteArray("Pelmot>Evil @Hello Hello! I am Pelmot. Nice to meet you!"));
    QCOMPARE(dorvak.received.size(), 0);
    QCOMPARE(evil.received.size(), 0);
}

void TestTarvoRecovery::answerNeverPastTheLineBound()
{
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    connect(t.get(), &Tarvo::anyAsk, t.get(),
            [&](const AMsg &m) { t->sendAns(m, "Er: Unknown Command"); });
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    // A command as long as the server lets through: its answer, name echoed, would be longer.
    const QByteArray head = "Dorvak>Pelmot ";
    const QByteArray name(LineAssembler::DefaultMaxLineLength - head.size(), 'y');
    dorvak.writeLine(head + name);
    QTRY_VERIFY_WITH_TIMEOUT(anyContains(texts(log), "longer than the server takes"), 20000);
    // Still logged in: the next command is answered, and nothing came before that answer.
    dorvak.writeLine("Dorvak>Pelmot IsBusy");
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak @IsBusy 0"));
    QCOMPARE(notReady.size(), 0);
    QVERIFY(t->isConnected());
    // A long name below the bound is still answered whole.
    const QByteArray shorter(300 * 1024, 'z');
    dorvak.writeLine(head + shorter);
    QCOMPARE(dorvak.waitLine(), "Pelmot>Dorvak @" + shorter + " Er: Unknown Command");
}

void TestTarvoRecovery::linesBeforeTheServerClosesAreHandled_data()
{
    QTest::addColumn<int>("events");
    QTest::newRow("a few") << 3;
    QTest::newRow("more than one turn takes") << 2000;
    QTest::newRow("many turns") << 6000;
}

void TestTarvoRecovery::linesBeforeTheServerClosesAreHandled()
{
    QFETCH(int, events);
    ScriptedServer server;
    auto t = makeClient(server.port());
    // One record of what reached the main window, in order: the events, then the loss.
    QStringList seen;
    connect(t.get(), &Tarvo::anyEvent, t.get(),
            [&](const AMsg &m) { seen << m.msgName + u' ' + m.firstParam; });
    connect(t.get(), &Tarvo::tarvoIsNotReady, t.get(),
            [&] { seen << QStringLiteral("not ready"); });
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    peer->writeLine("0\nSystem>Pelmot Ok:");
    QTRY_VERIFY(t->isConnected());
    // The server has read the key line: a close with unread input would reset the connection,
    // and the client's system would throw away what it had not read yet.
    QTRY_COMPARE(peer->received.size(), 1);
    seen.clear();
    QByteArray burst;
    for (int i = 0; i < events; ++i)
        burst += "Dorvak>Pelmot _EvChangerMoving " + QByteArray::number(i) + '\n';
    burst += "Dorvak>Pelmot _EvEndMeas last\n";
    peer->write(burst);
    peer->socket()->disconnectFromHost(); // closes once the burst is written
    QTRY_VERIFY_WITH_TIMEOUT(seen.contains(QStringLiteral("not ready")), 20000);
    QCOMPARE(seen.size(), events + 2);
    for (int i = 0; i < events; ++i)
        QCOMPARE(seen.at(i), QStringLiteral("EvChangerMoving %1").arg(i));
    QCOMPARE(seen.at(events), QStringLiteral("EvEndMeas last"));
    QCOMPARE(t->connectionState(), 0);
    // Answers to what came last have nowhere to go; they are not written to a closed socket.
    QSignalSpy answers(t.get(), &Tarvo::sendingAnsToTarvo);
    AMsg m;
    QVERIFY(m.parse("Dorvak>Pelmot Hello"));
    t->sendOk(m);
    QVERIFY(answers.at(0).at(0).toString().startsWith("Tarvo is not ready"));
}

void TestTarvoRecovery::fuzzSeedsGetPastTheLogIn_data()
{
    QTest::addColumn<QString>("seed");
    const QDir corpus(QStringLiteral(VIMBREL_SOURCE_DIR "/tests/fuzz/corpus/tarvoclient"));
    const QStringList seeds = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY(seeds.size() >= 3);
    for (const QString &name : seeds)
        if (name != QLatin1String("refused")) // that one is about the refusal
            QTest::newRow(qPrintable(name)) << corpus.filePath(name);
}

// The fuzz harness's client is node "Vimbrel"; a seed that is refused at the log-in leaves
// everything after it unexplored.
void TestTarvoRecovery::fuzzSeedsGetPastTheLogIn()
{
    QFETCH(QString, seed);
    QFile f(seed);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ScriptedServer server;
    auto t = makeClient(server.port());
    t->setNodeName("Vimbrel");
    QSignalSpy ready(t.get(), &Tarvo::tarvoIsReady);
    QSignalSpy ev(t.get(), &Tarvo::anyEvent);
    QSignalSpy ans(t.get(), &Tarvo::anyAns);
    QSignalSpy ask(t.get(), &Tarvo::anyAsk);
    QSignalSpy answered(t.get(), &Tarvo::sendingAnsToTarvo);
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    peer->write(bytes);
    QTRY_COMPARE(ready.size(), 1);
    // Past the log-in, the seed's messages reach the dispatch.
    QTRY_VERIFY(ev.size() + ans.size() + ask.size() + answered.size() >= 2);
}

QTEST_MAIN(TestTarvoRecovery)
#include "tst_tarvorecovery.moc"
