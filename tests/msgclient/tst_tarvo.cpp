/*
 * Checks the client from the first connection to the last byte sent. To log in, the client waits
 * for a number line, uses it to pick a line of its key file, sends node name and key, and is ready
 * after an acceptance line. From then on it answers a few commands itself and passes other
 * messages on as signals by kind. Tests run against a real server process or, where exact bytes or
 * silence matter, against a scripted peer. Results are read from signals, panel widgets and the
 * wire.
 */
#include "msgclient/connectstat.h"
#include "msgclient/serverhistory.h"
#include "msgclient/tarvo.h"
#include "tests/msgclient/tarvofixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarvotest;

// The fixture supplies the folder, key files, server and client helpers. It is inherited privately
// and is no QObject slot provider, so Qt Test runs just the slots declared here.
class tst_Tarvo : public QObject, private TarvoFixture
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void acceptedKeyConnects();
    void challengeSelectsKey_data();
    void challengeSelectsKey();
    void emptyKeyLineIsAKey();
    void relativeKeyFileIsTakenFromWorkingDir();
    void wrongKeyDisconnects();
    void missingKeyFileStaysConnectingUntilServerCloses();
    void buttonWhileConnectingChangesNothing();
    void unusableKeyFileGivesNoKey_data();
    void unusableKeyFileGivesNoKey();
    void unfinishedLogInIsGivenUp_data();
    void unfinishedLogInIsGivenUp();
    void logInTimeoutEndsWithTheLogIn();
    void refusedConnectionSaysNothing();
    void acceptanceLineMustMatchExactly_data();
    void acceptanceLineMustMatchExactly();
    void disconnectButtonCloses();
    void serverDisappearing();
    void portOutsideRangeIsNotUsed_data();
    void portOutsideRangeIsNotUsed();

    void builtInCommandsAnswered_data();
    void builtInCommandsAnswered();
    void busyFlag();
    void messagesPassedOnByKind_data();
    void messagesPassedOnByKind();
    void subscribedEventsArrive();
    void invalidLinesIgnored();
    void refusalsAreLoggedInRed_data();
    void refusalsAreLoggedInRed();

    void sendFormats_data();
    void sendFormats();
    void sentLinesLoggedOnlyWhenAsked();
    void sendingWhileNotConnected();

    void lineSplitAtEveryByte();
    void burstOfLines();
    void endlessLineDropsConnection();

    void historyFromFields();
    void keyNeverLeaks();
};

// Qt Test calls this before each test function and again for each data row, so files changed by
// one row have to be set up anew here.
void tst_Tarvo::init()
{
    setUpFolder();
}

void tst_Tarvo::cleanup()
{
    tearDownFolder();
}

void tst_Tarvo::acceptedKeyConnects()
{
    QVERIFY(startServer({"--challenge", "7"}));
    auto t = makeClient(m_server->port());
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy ready(t.get(), &Tarvo::tarvoIsReady);
    int stateAtReady = -1;
    QString labelAtReady;
    bool loggedBeforeReady = true;
    // The values are taken inside the signal, since checking them afterwards could not show the
    // order. State and label must have changed by then, while the "Connected To Tarvo" log line
    // comes later.
    connect(t.get(), &Tarvo::tarvoIsReady, this, [&] {
        stateAtReady = t->connectionState();
        labelAtReady = t->findChild<QLabel *>("statusL")->text();
        loggedBeforeReady = texts(log).contains("Connected To Tarvo");
    });

    t->connectToTarvo();
    QCOMPARE(t->connectionState(), 0); // the panel shows Disconnected while TCP connects
    // The waiting form runs the event loop, without which the log-in would make no progress.
    QTRY_COMPARE(ready.size(), 1);
    QVERIFY(t->isConnected());
    QCOMPARE(stateAtReady, 2);
    QCOMPARE(labelAtReady, QStringLiteral("Connected"));
    QVERIFY(!loggedBeforeReady);
    // The log names the position of the key, here 7 mod 3 = 1, and not the key itself.
    QCOMPARE(texts(log), (QStringList{"opening key file [" + m_clientKeyFile + "]",
                                      "sending key [Pelmot][1]", "Connected To Tarvo"}));
    QCOMPARE(t->findChild<QPushButton *>("connectB")->text(), QStringLiteral("Disconnect"));
}

// The position is the number modulo the count of keys, here three, brought into 0 to 2. So 5 gives
// 2.
void tst_Tarvo::challengeSelectsKey_data()
{
    QTest::addColumn<QString>("challenge");
    QTest::addColumn<int>("position");
    QTest::newRow("7 of three") << "7" << 1;
    QTest::newRow("blanks around") << "  5 " << 2;
    // Text that is no number counts as 0, so the log-in goes on with the first key.
    QTest::newRow("not a number") << "seven" << 0;
    // The number does not fit in 32 bits and counts as 0. Its true remainder by 3 would be 1, so
    // the row tells the two apart.
    QTest::newRow("beyond 32 bits") << "4294967296" << 0;
    // -7 leaves -1 in C++, and adding 3 gives 2. Dropping the sign instead would give 1 and pick
    // another key.
    QTest::newRow("negative") << "-7" << 2;
    // This value has no positive counterpart in 32 bits. Its remainder is -2, which becomes 1.
    QTest::newRow("most negative") << "-2147483648" << 1;
    QTest::newRow("zero") << "0" << 0;
}

void tst_Tarvo::challengeSelectsKey()
{
    QFETCH(QString, challenge);
    QFETCH(int, position);
    QVERIFY(startServer({"--challenge", challenge}));
    auto t = makeClient(m_server->port());
    QSignalSpy log(t.get(), &Tarvo::log);
    QVERIFY(connectClient(*t));
    QVERIFY(texts(log).contains(QStringLiteral("sending key [Pelmot][%1]").arg(position)));
}

void tst_Tarvo::emptyKeyLineIsAKey()
{
    writeFile(m_keysDir + "/Pelmot.key", "first\n\nthird\n");
    writeFile(m_clientKeyFile, "first\n   \nthird\n");
    QVERIFY(startServer({"--challenge", "4"}));
    auto t = makeClient(m_server->port());
    QSignalSpy log(t.get(), &Tarvo::log);
    QVERIFY(connectClient(*t));
    QVERIFY(texts(log).contains("sending key [Pelmot][1]"));
}

void tst_Tarvo::relativeKeyFileIsTakenFromWorkingDir()
{
    QVERIFY(startServer({"--challenge", "2"}));
    auto t = makeClient(m_server->port(), "client/Pelmot.key");
    QSignalSpy log(t.get(), &Tarvo::log);
    QVERIFY(connectClient(*t));
    // The log shows the full path even though the client was given a relative one.
    QCOMPARE(texts(log).first(), "opening key file [" + m_clientKeyFile + "]");
}

// A refused key ends in one tarvoIsNotReady, with no tarvoIsReady before it, and the button offers
// Connect again.
void tst_Tarvo::wrongKeyDisconnects()
{
    writeFile(m_clientKeyFile, "not-the-key\n");
    QVERIFY(startServer());
    auto t = makeClient(m_server->port());
    QSignalSpy ready(t.get(), &Tarvo::tarvoIsReady);
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    QSignalSpy log(t.get(), &Tarvo::log);
    t->connectToTarvo();
    QTRY_COMPARE(notReady.size(), 1);
    QCOMPARE(t->connectionState(), 0);
    QCOMPARE(ready.size(), 0);
    QVERIFY(anyContains(texts(log), "Tarvo did not accept the key"));
    QCOMPARE(t->findChild<QPushButton *>("connectB")->text(), QStringLiteral("Connect"));
}

// Without a key the client sends nothing and does not hang up by itself at once. It stays in state
// 1 until the server's own limit of 1500 ms closes the connection.
void tst_Tarvo::missingKeyFileStaysConnectingUntilServerCloses()
{
    QVERIFY(startServer({"--auth-timeout", "1500"}));
    const QString missing = m_dir->filePath("client/none.key");
    auto t = makeClient(m_server->port(), missing);
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    t->connectToTarvo();
    QTRY_VERIFY(texts(log).contains("I have no key to exchange with Tarvo."));
    QCOMPARE(texts(log), (QStringList{"opening key file [" + missing + "]",
                                      "Can't open key file [" + missing + "]",
                                      "I have no key to exchange with Tarvo."}));
    QCOMPARE(t->connectionState(), 1);
    QCOMPARE(t->findChild<QLabel *>("statusL")->text(), QStringLiteral("Connecting"));
    // The wait is set well above the server's 1500 ms, so a slow machine does not fail the test.
    QTRY_COMPARE_WITH_TIMEOUT(notReady.size(), 1, 10000);
    QCOMPARE(t->connectionState(), 0);
}

// In state 1 a click makes the panel ask for a disconnect, and the client must leave the running
// log-in alone. A missing key file keeps it in that state long enough to click.
void tst_Tarvo::buttonWhileConnectingChangesNothing()
{
    QVERIFY(startServer());
    auto t = makeClient(m_server->port(), m_dir->filePath("client/none.key"));
    QSignalSpy vlog(t.get(), &Tarvo::vlog);
    t->connectToTarvo();
    QTRY_COMPARE(t->connectionState(), 1);
    QTest::mouseClick(t->findChild<QPushButton *>("connectB"), Qt::LeftButton);
    // A wrong reaction would need the event loop to show, so it gets 200 ms to appear before the
    // checks.
    QTest::qWait(200);
    QCOMPARE(t->connectionState(), 1);
    QCOMPARE(vlog.size(), 1); // no second challenge: the same connection goes on
}

void tst_Tarvo::unusableKeyFileGivesNoKey_data()
{
    QTest::addColumn<QString>("keyFile");
    QTest::newRow("a directory") << "client";
    // Reading this device gives bytes without an end and without a line end, so reading the whole
    // file or a whole first line would not return.
    QTest::newRow("a device without end") << "/dev/zero";
    QTest::newRow("far larger than a key file") << "client/huge.key";
}

// An unusable path must lead to the same log lines as a missing file, and the log-in must stop
// there without sending a line.
void tst_Tarvo::unusableKeyFileGivesNoKey()
{
    QFETCH(QString, keyFile);
    // The log shows full paths, so the expected text is built from the full path as well.
    const QString path = QFileInfo(keyFile).absoluteFilePath();
    {
        QFile huge(m_dir->filePath("client/huge.key")); // 64 MiB without a line end, sparse
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(64LL * 1024 * 1024));
    }
    ScriptedServer server;
    auto t = makeClient(server.port(), keyFile);
    QSignalSpy log(t.get(), &Tarvo::log);
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    peer->writeLine("3");
    // The state changes when the number line arrives, even though no key can be sent in reply.
    QTRY_COMPARE(t->connectionState(), 1);
    QCOMPARE(texts(log),
             (QStringList{"opening key file [" + path + "]", "Can't open key file [" + path + "]",
                          "I have no key to exchange with Tarvo."}));
    QCOMPARE(peer->waitLine(200), QByteArray()); // nothing was sent as a key
}

// The two rows stop the log-in at different points: before the number line the state is still 0,
// after it 1. The time limit has to cover both.
void tst_Tarvo::unfinishedLogInIsGivenUp_data()
{
    QTest::addColumn<bool>("sendChallenge");
    QTest::addColumn<int>("stateWhileWaiting");
    QTest::newRow("no challenge comes") << false << 0;
    QTest::newRow("no acceptance comes") << true << 1;
}

void tst_Tarvo::unfinishedLogInIsGivenUp()
{
    QFETCH(bool, sendChallenge);
    QFETCH(int, stateWhileWaiting);
    ScriptedServer server; // takes the connection, then says nothing more
    auto t = makeClient(server.port());
    t->setLogInTimeout(2000); // long enough for the challenge and key on a loaded machine
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    QSignalSpy log(t.get(), &Tarvo::log);
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    if (sendChallenge) {
        peer->writeLine("3");
        // 3 mod 3 = 0 picks the first key. Reading this line also makes sure the client has moved
        // on to waiting for the acceptance.
        QCOMPARE(peer->waitLine(), QByteArray("Pelmot key-zero"));
    }
    QCOMPARE(t->connectionState(), stateWhileWaiting);
    QTRY_COMPARE_WITH_TIMEOUT(notReady.size(), 1, 10000);
    QVERIFY(peer->waitClosed());
    QCOMPARE(t->connectionState(), 0);
    // The limit is set in milliseconds and logged in seconds, so 2000 appears as "2 s".
    QVERIFY(anyContains(texts(log), "did not complete the log-in within 2 s"));
    // Connect works again: a new connection is made.
    QTest::mouseClick(t->findChild<QPushButton *>("connectB"), Qt::LeftButton);
    // The server counts connections from its start, so 2 means that the click made a new one.
    QTRY_COMPARE(server.connections(), 2);
}

// The limit covers just the log-in. If its timer kept running after the acceptance, a working
// connection would be dropped 2000 ms after the start.
void tst_Tarvo::logInTimeoutEndsWithTheLogIn()
{
    QVERIFY(startServer());
    auto t = makeClient(m_server->port());
    t->setLogInTimeout(2000);
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    QVERIFY(connectClient(*t));
    QTest::qWait(2500); // past the time allowed for logging in
    QVERIFY(t->isConnected());
    QCOMPARE(notReady.size(), 0);
}

// An attempt that is refused at the TCP level leaves the state at 0 and gives no log line and no
// signal.
void tst_Tarvo::refusedConnectionSaysNothing()
{
    quint16 closedPort = 0;
    {
        QTcpServer gone;
        // Port 0 lets the system choose a free port. Closing the listener at the end of the block
        // leaves a number where nobody answers.
        QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
        closedPort = gone.serverPort();
    }
    auto t = makeClient(closedPort);
    t->setLogInTimeout(1000);
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    t->connectToTarvo();
    QTest::qWait(1500); // past the log-in time: the failed attempt is not reported as one
    QCOMPARE(t->connectionState(), 0);
    QCOMPARE(texts(log), QStringList());
    QCOMPARE(notReady.size(), 0);
}

// The line must begin with "System>", the client's own node name and " Ok:", in this spelling.
// Text after the colon is allowed.
void tst_Tarvo::acceptanceLineMustMatchExactly_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << QByteArray("System>Pelmot Ok:") << true;
    QTest::newRow("with more text") << QByteArray("System>Pelmot Ok: welcome") << true;
    QTest::newRow("other node") << QByteArray("System>Dorvak Ok:") << false;
    // Comparing just the start of the node name would let "Pelmot2" pass for "Pelmot".
    QTest::newRow("longer node name") << QByteArray("System>Pelmot2 Ok:") << false;
    QTest::newRow("lower-case system") << QByteArray("system>Pelmot Ok:") << false;
    QTest::newRow("no colon") << QByteArray("System>Pelmot Ok") << false;
    QTest::newRow("refusal") << QByteArray("System>Pelmot Er: Wrong key.") << false;
}

void tst_Tarvo::acceptanceLineMustMatchExactly()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    ScriptedServer server;
    auto t = makeClient(server.port());
    QSignalSpy ready(t.get(), &Tarvo::tarvoIsReady);
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    peer->writeLine("3");
    QCOMPARE(peer->waitLine(), QByteArray("Pelmot key-zero"));
    // A second acceptance line after a refusal must not count either.
    peer->write(reply + "\nSystem>Pelmot Ok:\n");
    if (accepted) {
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(t->connectionState(), 2);
    } else {
        // Any reply other than the acceptance makes the client itself close the connection. The
        // acceptance in the same write is already on its way then, so it must be dropped with the
        // rest.
        QVERIFY(peer->waitClosed());
        QTRY_COMPARE(notReady.size(), 1);
        QCOMPARE(ready.size(), 0);
        QCOMPARE(t->connectionState(), 0);
    }
}

// One button serves both directions, and the state at the time of the click decides which.
void tst_Tarvo::disconnectButtonCloses()
{
    QVERIFY(startServer());
    auto t = makeClient(m_server->port());
    QVERIFY(connectClient(*t));
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    QTest::mouseClick(t->findChild<QPushButton *>("connectB"), Qt::LeftButton);
    QTRY_COMPARE(notReady.size(), 1);
    QCOMPARE(t->connectionState(), 0);
    QCOMPARE(t->findChild<QLabel *>("statusL")->text(), QStringLiteral("Disconnected"));
    // and it connects again with the same button
    QTest::mouseClick(t->findChild<QPushButton *>("connectB"), Qt::LeftButton);
    QTRY_VERIFY(t->isConnected());
}

void tst_Tarvo::serverDisappearing()
{
    QVERIFY(startServer());
    auto t = makeClient(m_server->port());
    QVERIFY(connectClient(*t));
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    // The server process ends without a farewell, so the client learns of it from the closed
    // connection alone.
    m_server->kill();
    QTRY_COMPARE(notReady.size(), 1);
    QCOMPARE(t->connectionState(), 0);
    QVERIFY(!t->isConnected());
    QSignalSpy asked(t.get(), &Tarvo::sendingAskToTarvo);
    // Sending without a connection is no error for the caller. The signal still comes, with the
    // unsent line inside the "not ready" text.
    t->sendCmd("", "Dorvak.remote", "Stop");
    QCOMPARE(asked.at(0).at(0).toString(),
             QStringLiteral("Tarvo is not ready (Pelmot>Dorvak.remote Stop)"));
}

void tst_Tarvo::portOutsideRangeIsNotUsed_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("zero") << "0";
    QTest::newRow("too large") << "65536";
    // 71593 cut down to 16 bits is 6057, a usable port, so the range has to be checked before the
    // number is narrowed.
    QTest::newRow("wraps to a real port") << QString::number(65536 + 6057);
    QTest::newRow("negative") << "-1";
    QTest::newRow("not a number") << "port";
    QTest::newRow("empty") << "";
}

// A bad port is reported in the log and the attempt ends there, before the socket is used.
void tst_Tarvo::portOutsideRangeIsNotUsed()
{
    QFETCH(QString, port);
    Tarvo t;
    t.setPortText(port);
    t.setHost("127.0.0.1");
    QSignalSpy log(&t, &Tarvo::log);
    t.connectToTarvo();
    QCOMPARE(texts(log),
             QStringList{
                 QStringLiteral("Port [%1] is not a port number from 1 to 65535; not connecting.")
                     .arg(port)});
    // The socket is a child object of the client, which lets the test check directly that no
    // connection was begun.
    QTcpSocket *socket = t.findChild<QTcpSocket *>();
    QVERIFY(socket);
    QCOMPARE(socket->state(), QAbstractSocket::UnconnectedState);
}

// These commands are handled inside the client. The answer swaps the two addresses and keeps both
// as written, channels included, and its name is the command's name with @.
void tst_Tarvo::builtInCommandsAnswered_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("Hello") << QByteArray("Dorvak>Pelmot Hello")
                           << QByteArray(
                                  "Pelmot>Dorvak @Hello Hello! I am Pelmot. Nice to meet you!");
    QTest::newRow("answer from the addressed channel to the sender as written")
        << QByteArray("Dorvak.remote>Pelmot.exec Hello")
        << QByteArray("Pelmot.exec>Dorvak.remote @Hello Hello! I am Pelmot. Nice to meet you!");
    QTest::newRow("Help lists the commands in table order")
        << QByteArray("Dorvak>Pelmot Help")
        << QByteArray("Pelmot>Dorvak @Help Commands : Hello Help IsBusy Connected Disconnected "
                      "EvChangerMoving EvMovingCurTh EvEndDarkMeas EvStartMeas EvEndMeas "
                      "EvStartQMeas EvEndQMeas EvErrStartXAFSMeas EvErrRemote EvErrChangerMove "
                      "RemoteOn listnodes GetBlockNum");
    QTest::newRow("Help known name") << QByteArray("Dorvak>Pelmot Help Hello")
                                     << QByteArray("Pelmot>Dorvak @Help : Answer greeting message");
    // A known name without help gives an empty text after the colon, so the answer ends in a
    // blank. An unknown name gives an "Er:" text instead, and "hello" counts as unknown because
    // case matters.
    QTest::newRow("Help name without help")
        << QByteArray("Dorvak>Pelmot Help listnodes") << QByteArray("Pelmot>Dorvak @Help : ");
    QTest::newRow("Help unknown name")
        << QByteArray("Dorvak>Pelmot Help hello")
        << QByteArray("Pelmot>Dorvak @Help Er: Command [hello] not found.");
    // The second parameter is ignored and causes no refusal.
    QTest::newRow("Help two parameters looks at the first")
        << QByteArray("Dorvak>Pelmot Help IsBusy Hello")
        << QByteArray("Pelmot>Dorvak @Help : Answer if Pelmot is busy");
    QTest::newRow("IsBusy") << QByteArray("Dorvak>Pelmot IsBusy")
                            << QByteArray("Pelmot>Dorvak @IsBusy 0");
}

void tst_Tarvo::builtInCommandsAnswered()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    QSignalSpy asks(t.get(), &Tarvo::anyAsk);
    QSignalSpy answered(t.get(), &Tarvo::sendingAnsToTarvo);
    dorvak.writeLine(command);
    QCOMPARE(dorvak.waitLine(), answer);
    // The signal carries the same text as the wire and comes once. anyAsk stays silent, so a
    // command answered here does not also reach the rest of the program.
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(0).toString().toUtf8(), answer);
    QCOMPARE(asks.size(), 0);
}

void tst_Tarvo::busyFlag()
{
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    // Dorvak asks the server for Pelmot's events. Without this the event lines expected below
    // would not reach it.
    dorvak.writeLine("Dorvak>System flgon Pelmot");
    QCOMPARE(dorvak.waitLine(), QByteArray("System>Dorvak @flgon Ok:"));
    QSignalSpy events(t.get(), &Tarvo::sendingEventToTarvo);
    t->setBusy(true);
    // The client addresses its event to System, and the server passes it on with the subscriber's
    // name as destination. That is why the wire and the signal texts below differ.
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak _ChangedIsBusy 1"));
    t->setBusy(true); // no change, no event
    QVERIFY(t->busy());
    dorvak.writeLine("Dorvak>Pelmot IsBusy");
    // This answer is the next line to arrive after the first event, which shows that the repeated
    // setBusy(true) sent nothing.
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak @IsBusy 1"));
    t->setBusy(false);
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak _ChangedIsBusy 0"));
    QCOMPARE(texts(events),
             (QStringList{"Pelmot>System _ChangedIsBusy 1", "Pelmot>System _ChangedIsBusy 0"}));
}

// The prefix chooses the signal and the name chooses the number, independently of each other. A
// name missing from the table gets 19 and is still passed on.
void tst_Tarvo::messagesPassedOnByKind_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind"); // 0 anyAns, 1 anyEvent, 2 anyAsk
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("msgName");
    QTest::newRow("unknown command") << QByteArray("Dorvak>Pelmot Foo 1") << 2 << 19 << "Foo";
    QTest::newRow("lower-case hello is not built in")
        << QByteArray("Dorvak>Pelmot hello") << 2 << 19 << "hello";
    QTest::newRow("known command") << QByteArray("Dorvak>Pelmot RemoteOn") << 2 << 16 << "RemoteOn";
    QTest::newRow("answer") << QByteArray("Dorvak>Pelmot @GetBlockNum 5") << 0 << 17
                            << "GetBlockNum";
    QTest::newRow("answer listnodes")
        << QByteArray("Dorvak>Pelmot @listnodes a b") << 0 << 15 << "listnodes";
    QTest::newRow("event") << QByteArray("Dorvak>Pelmot _EvStartMeas") << 1 << 7 << "EvStartMeas";
    QTest::newRow("event dark") << QByteArray("Dorvak>Pelmot _EvEndDarkMeas") << 1 << 8
                                << "EvEndDarkMeas";
    QTest::newRow("unknown event")
        << QByteArray("Dorvak>Pelmot _Whatever") << 1 << 19 << "Whatever";
    // Hello, Help and IsBusy are answered just when they come as commands. Replying to an answer
    // could set two nodes talking to each other without end.
    QTest::newRow("answer named Hello is not answered")
        << QByteArray("Dorvak>Pelmot @Hello hi") << 0 << 0 << "Hello";
    QTest::newRow("answer named IsBusy is not answered")
        << QByteArray("Dorvak>Pelmot @IsBusy 1") << 0 << 2 << "IsBusy";
    QTest::newRow("event named Help is not answered")
        << QByteArray("Dorvak>Pelmot _Help") << 1 << 1 << "Help";
}

void tst_Tarvo::messagesPassedOnByKind()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, msgName);
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    QSignalSpy ans(t.get(), &Tarvo::anyAns);
    QSignalSpy ev(t.get(), &Tarvo::anyEvent);
    QSignalSpy ask(t.get(), &Tarvo::anyAsk);
    // The kind column is an index into this array, so the order must stay answer, event, command.
    QSignalSpy *spies[] = {&ans, &ev, &ask};
    dorvak.writeLine(line);
    QTRY_COMPARE(spies[kind]->size(), 1);
    const AMsg msg = spies[kind]->at(0).at(0).value<AMsg>();
    QCOMPARE(msg.id, id);
    QCOMPARE(msg.msgName, msgName);
    QCOMPARE(msg.from, QStringLiteral("Dorvak"));
    // Together with the check on the chosen signal, a sum of 1 shows that the other two stayed
    // silent.
    QCOMPARE(ans.size() + ev.size() + ask.size(), 1);
    // Nothing was answered: the next line Dorvak sees answers its next command.
    dorvak.writeLine("Dorvak>Pelmot IsBusy");
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak @IsBusy 0"));
}

// Follows one subscription through the server: the other node logs in, reports an error, is listed
// and goes away. Each step waits for its own signal, so the indexes into the spies match the
// steps.
void tst_Tarvo::subscribedEventsArrive()
{
    QVERIFY(startServer());
    auto t = makeClient(m_server->port());
    QVERIFY(connectClient(*t));
    QSignalSpy ev(t.get(), &Tarvo::anyEvent);
    QSignalSpy ans(t.get(), &Tarvo::anyAns);
    t->sendCmd("", "System", "flgon Dorvak");
    // The subscription must be confirmed before Dorvak logs in, or its Connected event could be
    // missed.
    QTRY_COMPARE(ans.size(), 1);
    QCOMPARE(ans.at(0).at(0).value<AMsg>().msgName, QStringLiteral("flgon"));

    auto dorvak = std::make_unique<LinePeer>();
    QVERIFY(dorvak->login(m_server->port(), "Dorvak", DorvakKey));
    QTRY_COMPARE(ev.size(), 1);
    AMsg m = ev.at(0).at(0).value<AMsg>();
    // 3 is the table number of Connected. The server reports the log-in under the new node's name,
    // not as System.
    QCOMPARE(m.id, 3);
    QCOMPARE(m.from, QStringLiteral("Dorvak"));

    dorvak->writeLine("Dorvak>System _EvErrRemote motor  stalled");
    QTRY_COMPARE(ev.size(), 2);
    m = ev.at(1).at(0).value<AMsg>();
    QCOMPARE(m.id, 13);
    QCOMPARE(m.type, MsgType::Event);
    // paramText keeps the leading blank and the double blank, so free text after an event name can
    // be shown as it was sent.
    QCOMPARE(m.paramText, QStringLiteral(" motor  stalled"));

    t->sendCmd("", "System", "listnodes");
    QTRY_COMPARE(ans.size(), 2);
    m = ans.at(1).at(0).value<AMsg>();
    QCOMPARE(m.id, 15);
    QCOMPARE(m.params, (QStringList{"Dorvak", "Pelmot"}));

    // Destroying the peer closes its connection, which the server reports as Disconnected, number
    // 4.
    dorvak.reset();
    QTRY_COMPARE(ev.size(), 3);
    QCOMPARE(ev.at(2).at(0).value<AMsg>().id, 4);
}

// A refusal is an answer whose text begins with "Er:". The log line names the sender as written
// and the refused command.
void tst_Tarvo::refusalsAreLoggedInRed_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("logged"); // empty: no line
    QTest::newRow("refused file name")
        << QByteArray("Dorvak.remote>Pelmot @SetXafsFileName Er: No file name.")
        << "**** Dorvak.remote refused SetXafsFileName: Er: No file name.";
    // Blanks around the text are dropped while the double blank inside stays, so the log shows
    // "Er:  busy".
    QTest::newRow("refused start, blanks around")
        << QByteArray("Dorvak.remote>Pelmot @Start   Er:  busy  ")
        << "**** Dorvak.remote refused Start: Er:  busy";
    QTest::newRow("refusal from the node itself")
        << QByteArray("Dorvak>Pelmot @Foo Er: no") << "**** Dorvak refused Foo: Er: no";
    QTest::newRow("accepted") << QByteArray("Dorvak.remote>Pelmot @SetXafsFileName Ok:")
                              << QString();
    QTest::newRow("block count") << QByteArray("Dorvak.remote>Pelmot @GetBlockNum 4") << QString();
    // "Er:" further on in the text is no refusal, so searching the whole answer for it would be
    // wrong.
    QTest::newRow("Er: later in the answer")
        << QByteArray("Dorvak.remote>Pelmot @SetXafsMeasComment Ok: Er: is a comment") << QString();
}

void tst_Tarvo::refusalsAreLoggedInRed()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, logged);
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy ans(t.get(), &Tarvo::anyAns);
    dorvak.writeLine(line);
    // A refusal is passed on as an ordinary answer too; the log line comes in addition. Waiting
    // for the answer also gives the log line time to appear.
    QTRY_COMPARE(ans.size(), 1);
    QCOMPARE(ans.at(0).at(0).value<AMsg>().isRefusal(), !logged.isEmpty());
    if (logged.isEmpty()) {
        QCOMPARE(log.size(), 0);
        return;
    }
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).at(0).toString(), logged);
    // The second argument of the log signal is the colour of the line.
    QCOMPARE(log.at(0).at(1).value<QColor>(), QColor(Qt::red));
}

void tst_Tarvo::invalidLinesIgnored()
{
    ScriptedServer server;
    auto t = makeClient(server.port());
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    peer->writeLine("0");
    QCOMPARE(peer->waitLine(), QByteArray("Pelmot key-zero"));
    peer->writeLine("System>Pelmot Ok:");
    QTRY_VERIFY(t->isConnected());
    QSignalSpy ans(t.get(), &Tarvo::anyAns);
    QSignalSpy ev(t.get(), &Tarvo::anyEvent);
    QSignalSpy ask(t.get(), &Tarvo::anyAsk);
    // The spy starts after the log-in, so the number and acceptance lines are not in the count
    // below.
    QSignalSpy vlog(t.get(), &Tarvo::vlog);
    peer->write("Dorvak>Pelmot\nnoheader Hello\n\n\r\nDorvak>Pelmot @x\n");
    QTRY_COMPARE(ans.size(), 1);
    // The write holds five lines: a header alone, one without >, two empty ones and a valid
    // answer. They are all shown in vlog, but just the last one is passed on.
    QCOMPARE(vlog.size(), 5);
    QCOMPARE(ev.size() + ask.size(), 0);
    QCOMPARE(peer->received.size(), 0); // "noheader Hello" is not answered
}

void tst_Tarvo::sendFormats_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("empty channel, no dot") << ""
                                           << "RemoteOn"
                                           << "" << QByteArray("Pelmot>Dorvak.remote RemoteOn");
    QTest::newRow("channel") << "exec"
                             << "SelectAtom"
                             << "29" << QByteArray("Pelmot.exec>Dorvak.remote SelectAtom 29");
    QTest::newRow("value") << ""
                           << "SetXafsFileName"
                           << "cu.dat" << QByteArray("Pelmot>Dorvak.remote SetXafsFileName cu.dat");
    // Two characters exist in Latin-1 and go out as one byte each; the third does not and becomes
    // ?.
    QTest::newRow("latin-1") << ""
                             << "SetXafsMeasComment"
                             << QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe8\xa9\xa6")
                             << QByteArray("Pelmot>Dorvak.remote SetXafsMeasComment \xe9t\xe9 ?");
    QTest::newRow("outside latin-1") << ""
                                     << "SetXafsFileName" << QString::fromUtf8("\xe9\x8a\x85_K.dat")
                                     << QByteArray("Pelmot>Dorvak.remote SetXafsFileName ?_K.dat");
    // The literal is broken before the b, since b is a hex digit and would otherwise be read as
    // part of \x80. The character takes two UTF-16 units but one ? on the wire.
    QTest::newRow("surrogate pair") << ""
                                    << "SetXafsMeasComment"
                                    << QString::fromUtf8("a\xf0\x9f\x98\x80"
                                                         "b")
                                    << QByteArray("Pelmot>Dorvak.remote SetXafsMeasComment a?b");
    // CR and LF inside a value each become a blank. Sent as they are, the LF would end the line
    // and "Dorvak>x y" would reach the server as a command of its own.
    QTest::newRow("line end inside stays one line")
        << ""
        << "SetXafsMeasComment"
        << "a\nDorvak>x y\r" << QByteArray("Pelmot>Dorvak.remote SetXafsMeasComment a Dorvak>x y ");
}

void tst_Tarvo::sendFormats()
{
    QFETCH(QString, channel);
    QFETCH(QString, cmd);
    QFETCH(QString, value);
    QFETCH(QByteArray, wire);
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    QSignalSpy asked(t.get(), &Tarvo::sendingAskToTarvo);
    QSignalSpy log(t.get(), &Tarvo::log);
    t->setLogSendingMsg(true);
    if (value.isEmpty())
        t->sendCmd(channel, "Dorvak.remote", cmd);
    else
        t->sendCmdV(channel, "Dorvak.remote", cmd, value);
    QCOMPARE(dorvak.waitLine(), wire);
    QCOMPARE(asked.size(), 1);
    // The log and the signal show the line as the wire carries it.
    QCOMPARE(asked.at(0).at(0).toString(), QString::fromLatin1(wire));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("---- Snd ") + QString::fromLatin1(wire));
    // The answer to this command has to be the next line. An extra line produced by a line end in
    // the value would come first and fail the test.
    dorvak.writeLine("Dorvak>Pelmot IsBusy");
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak @IsBusy 0")); // nothing else arrived
}

void tst_Tarvo::sentLinesLoggedOnlyWhenAsked()
{
    std::unique_ptr<Tarvo> t;
    LinePeer dorvak;
    QVERIFY(connectPair(t, dorvak));
    QSignalSpy log(t.get(), &Tarvo::log);
    // An empty value leaves no trailing blank, so the line is the same as one made by sendCmd().
    t->sendCmdV("", "Dorvak.remote", "Start", "");
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak.remote Start"));
    QCOMPARE(log.size(), 0);

    t->setLogSendingMsg(true);
    t->sendCmd("", "Dorvak.remote", "Stop");
    QCOMPARE(dorvak.waitLine(), QByteArray("Pelmot>Dorvak.remote Stop"));
    QCOMPARE(log.size(), 1);
    QCOMPARE(log.at(0).at(0).toString(), QStringLiteral("---- Snd Pelmot>Dorvak.remote Stop"));
    QCOMPARE(log.at(0).at(1).value<QColor>(), QColor(0, 200, 120));
}

// Each kind of send reports the line it could not send through its own signal. Nothing goes into
// the log even with logging of sent lines switched on, since nothing was sent.
void tst_Tarvo::sendingWhileNotConnected()
{
    Tarvo t;
    t.setNodeName("Pelmot");
    t.setLogSendingMsg(true);
    QSignalSpy log(&t, &Tarvo::log);
    QSignalSpy asked(&t, &Tarvo::sendingAskToTarvo);
    QSignalSpy events(&t, &Tarvo::sendingEventToTarvo);
    QSignalSpy answers(&t, &Tarvo::sendingAnsToTarvo);
    t.sendCmd("", "Dorvak.remote", "RemoteOn");
    // An event takes just a channel and a body: the destination is System and the prefix is added.
    t.sendEvent("ch", "EvX 1");
    AMsg m;
    QVERIFY(m.parse("Dorvak.remote>Pelmot.exec GetBlockNum"));
    // The answer takes its addresses and name from the received command: sender and destination
    // change places, and "Ok:" follows the name.
    t.sendOk(m);
    QCOMPARE(texts(asked), QStringList{"Tarvo is not ready (Pelmot>Dorvak.remote RemoteOn)"});
    QCOMPARE(texts(events), QStringList{"Tarvo is not ready (Pelmot.ch>System _EvX 1)"});
    QCOMPARE(texts(answers),
             QStringList{"Tarvo is not ready (Pelmot.exec>Dorvak.remote @GetBlockNum Ok:)"});
    QCOMPARE(log.size(), 0);
}

// Number, acceptance and a quoted answer come byte by byte, so the client may act on complete
// lines alone, during the log-in as well as after it.
void tst_Tarvo::lineSplitAtEveryByte()
{
    ScriptedServer server;
    auto t = makeClient(server.port());
    QSignalSpy ans(t.get(), &Tarvo::anyAns);
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    const QByteArray script = "1\nSystem>Pelmot Ok:\nDorvak>Pelmot @GetBlockNum 12 \"a b\"\r\n";
    for (char c : script) {
        peer->write(QByteArray(1, c));
        // Running the event loop after each byte sends it off separately; otherwise the bytes
        // could be joined into one write.
        QTest::qWait(1);
    }
    QTRY_COMPARE(ans.size(), 1);
    // The peer does not check the key, so the test does it here: the number 1 picks the second
    // line of the key file.
    QCOMPARE(peer->received, QList<QByteArray>{"Pelmot key-one"});
    const AMsg m = ans.at(0).at(0).value<AMsg>();
    QCOMPARE(m.id, 17);
    QCOMPARE(m.params, (QStringList{"12", "a b"}));
}

// The acceptance stands in the middle of the data, so the client must change from logging in to
// passing on messages between two lines of the same chunk, without losing the rest.
void tst_Tarvo::burstOfLines()
{
    ScriptedServer server;
    auto t = makeClient(server.port());
    QSignalSpy ev(t.get(), &Tarvo::anyEvent);
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    // Challenge, acceptance and 2000 events in one write.
    QByteArray burst = "2\nSystem>Pelmot Ok:\n";
    for (int i = 0; i < 2000; ++i)
        burst += "Dorvak>Pelmot _EvChangerMoving " + QByteArray::number(i) + '\n';
    peer->write(burst);
    QTRY_COMPARE(ev.size(), 2000);
    for (int i = 0; i < 2000; ++i) {
        const AMsg m = ev.at(i).at(0).value<AMsg>();
        // The running number shows that the events keep their order and that none is missing or
        // doubled.
        QCOMPARE(m.firstParam, QString::number(i));
        QCOMPARE(m.id, 5);
    }
    // The key may still be on its way when the events have been handled, so this check waits too.
    QTRY_COMPARE(peer->received, QList<QByteArray>{"Pelmot key-two"});
}

void tst_Tarvo::endlessLineDropsConnection()
{
    ScriptedServer server;
    auto t = makeClient(server.port());
    QSignalSpy notReady(t.get(), &Tarvo::tarvoIsNotReady);
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy vlog(t.get(), &Tarvo::vlog);
    t->connectToTarvo();
    LinePeer *peer = server.waitPeer();
    QVERIFY(peer);
    peer->write("0\nSystem>Pelmot Ok:\n");
    QTRY_VERIFY(t->isConnected());
    const QByteArray chunk(64 * 1024, 'x');
    // 40 chunks of 64 KiB are 2.5 MiB, against a limit of 1048576 bytes that 16 chunks fill
    // exactly. The loop stops early once the client has hung up.
    for (int i = 0; i < 40 && !peer->closed; ++i) {
        peer->write(chunk);
        QTest::qWait(1);
    }
    QTRY_COMPARE(notReady.size(), 1);
    QCOMPARE(t->connectionState(), 0);
    QVERIFY(anyContains(texts(log), "longer than 1048576 bytes"));
    QCOMPARE(vlog.size(), 2); // the challenge and the acceptance, never the endless line
    QVERIFY(peer->waitClosed());
}

// Finishing an edit in the host or port field records its value at once, without connecting. The
// hosts b, b, a, b leave three lines, since a repeat of the last one is skipped.
void tst_Tarvo::historyFromFields()
{
    Tarvo t;
    auto *hostLE = t.findChild<QLineEdit *>("hostLE");
    auto *portLE = t.findChild<QLineEdit *>("portLE");
    QVERIFY(hostLE && portLE);
    for (const char *host : {"b", "b", "a", "b"}) {
        hostLE->setText(host);
        // setText() does not send this signal, so the test sends it in place of the Enter key.
        emit hostLE->editingFinished();
    }
    portLE->setText("6057");
    emit portLE->editingFinished();
    emit portLE->editingFinished();
    QFile f(ServerHistory::DefaultFileName);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(f.readAll(), QByteArray("A: b\nA: a\nA: b\nP: 6057\n"));
}

// Collects what the client shows or stores during a connection and looks for the key in it: both
// log signals, debug output and the history file.
void tst_Tarvo::keyNeverLeaks()
{
    // The message handler is a plain function pointer, so the lambda can capture nothing and needs
    // a static list. It is cleared because it would outlast a single run.
    static QStringList debugLines;
    debugLines.clear();
    const QByteArray key = "Zq7-RECOGNISABLE-KEY-91x";
    writeFile(m_keysDir + "/Pelmot.key", key + '\n');
    writeFile(m_clientKeyFile, key + '\n');
    QVERIFY(startServer());
    auto t = makeClient(m_server->port());
    QSignalSpy log(t.get(), &Tarvo::log);
    QSignalSpy vlog(t.get(), &Tarvo::vlog);
    // Sent lines are logged as well, so the key line would show up if it went through the ordinary
    // sending path.
    t->setLogSendingMsg(true);
    const QtMessageHandler old = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { debugLines << m; });
    QVERIFY(connectClient(*t));
    t->sendCmd("", "System", "listnodes");
    // The three lines are the number, the acceptance and the answer to listnodes.
    QTRY_COMPARE(vlog.size(), 3);
    auto *hostLE = t->findChild<QLineEdit *>("hostLE");
    hostLE->setText("otherhost");
    emit hostLE->editingFinished();
    t->connectToTarvo(); // disconnect
    QTRY_VERIFY(!t->isConnected());
    // The old handler goes back before the checks, so that their own messages are printed normally
    // and not collected.
    qInstallMessageHandler(old);

    QStringList all = texts(log) + texts(vlog) + debugLines;
    QFile history(ServerHistory::DefaultFileName);
    QVERIFY(history.open(QIODevice::ReadOnly));
    all << QString::fromUtf8(history.readAll());
    // This line must be found, which shows that the output was really collected. With an empty
    // list the check for the key would pass without meaning anything. The key file has one line,
    // so the position is 0.
    QVERIFY(anyContains(all, "sending key [Pelmot][0]"));
    QVERIFY(!anyContains(all, QString::fromUtf8(key)));
}

QTEST_MAIN(tst_Tarvo)
#include "tst_tarvo.moc"
