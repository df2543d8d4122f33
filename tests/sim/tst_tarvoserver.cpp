/*
 * Runs the server program as a child process and talks to it through LinePeer connections,
 * comparing the lines that come back. init() writes the key files into a new folder, a test calls
 * start() and then logs in its peers, and cleanup() ends the server before the folder goes. Nodes
 * have separate connections, so a test waits for an answer or event before it relies on what
 * another node did. To show that a line was not sent, a test often asks for listnodes and checks
 * that its answer is the next line to arrive.
 */
#include "tests/msgclient/tarvotestkit.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarvotest;

class tst_TarvoServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void challengeThenAcceptance();
    void keyChosenByChallenge_data();
    void keyChosenByChallenge();
    void refusals_data();
    void refusals();
    void secondConnectionUnderSameName();
    void silentConnectionClosedAfterTimeout();
    void lapsedLogInClosesOnlyThatNodesFirstKey();

    void relayKeepsLineUnchanged();
    void spoofedSenderRefused();
    void commandToAbsentNode();
    void listnodes();
    void eventsFanOutToSubscribers();
    void connectedAndDisconnectedEvents();
    void unknownSystemCommand();

    void overlongLineDropsSender();
    void garbageDoesNotHurt();
    void stopsOnSignal_data();
    void stopsOnSignal();
    void badCommandLine_data();
    void badCommandLine();

private:
    // Must come before login(), which takes the port from the running server.
    bool start(const QStringList &extra = {});
    // Gives null if the log-in fails. The key is the node's name with "-key", which fits A, B and
    // C but not Multi.
    std::unique_ptr<LinePeer> login(const QString &node);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ServerProcess> m_server;
};

// Qt Test calls this before each test function and each data row, so every run gets its own folder
// and server object. The process itself starts only in start(), which lets a test add options.
void tst_TarvoServer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *node : {"A", "B", "C"})
        writeFile(m_dir->filePath(QStringLiteral("%1.key").arg(node)), QByteArray(node) + "-key\n");
    // Four keys, the third of them empty: the blank line counts, so m3 has index 3.
    writeFile(m_dir->filePath("Multi.key"), "m0\nm1\n\nm3\n");
    m_server = std::make_unique<ServerProcess>();
}

void tst_TarvoServer::cleanup()
{
    // The server goes first because it was started on this folder.
    m_server.reset();
    m_dir.reset();
}

bool tst_TarvoServer::start(const QStringList &extra)
{
    return m_server->start(m_dir->path(), extra);
}

std::unique_ptr<LinePeer> tst_TarvoServer::login(const QString &node)
{
    auto peer = std::make_unique<LinePeer>();
    if (!peer->login(m_server->port(), node, node.toUtf8() + "-key"))
        return nullptr;
    return peer;
}

void tst_TarvoServer::challengeThenAcceptance()
{
    QVERIFY(start());
    LinePeer p;
    QVERIFY(p.connectTo(m_server->port()));
    const QByteArray challenge = p.waitLine();
    // The value is not fixed without --challenge, so the test only asks that it is an integer.
    bool ok = false;
    challenge.toInt(&ok);
    QVERIFY2(ok, challenge.constData());
    p.writeLine("A A-key");
    QCOMPARE(p.waitLine(), QByteArray("System>A Ok:"));
}

void tst_TarvoServer::keyChosenByChallenge_data()
{
    QTest::addColumn<QString>("challenge");
    QTest::addColumn<QByteArray>("key");
    // With four keys, 5 leaves the remainder 1, which is m1.
    QTest::newRow("5 of four") << "5" << QByteArray("m1");
    // The empty line is a key like the others, and an empty reply after the node name matches it.
    QTest::newRow("empty key line") << "2" << QByteArray("");
    // The index wraps round to the end: -1 + 4 = 3.
    QTest::newRow("negative") << "-1" << QByteArray("m3");
    QTest::newRow("not a number") << "x" << QByteArray("m0");
}

void tst_TarvoServer::keyChosenByChallenge()
{
    QFETCH(QString, challenge);
    QFETCH(QByteArray, key);
    QVERIFY(start({"--challenge", challenge}));
    LinePeer wrong;
    QVERIFY(wrong.connectTo(m_server->port()));
    QCOMPARE(wrong.waitLine(), challenge.toUtf8());
    // The wrong key is a real key of the same node at another index, so this shows that the
    // challenge decides and not just being in the file.
    wrong.writeLine("Multi " + (key == "m0" ? QByteArray("m1") : QByteArray("m0")));
    QVERIFY(wrong.waitLine().startsWith("System>Multi Er:"));
    QVERIFY(wrong.waitClosed());

    LinePeer right;
    QVERIFY(right.login(m_server->port(), "Multi", key));
}

void tst_TarvoServer::refusals_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("refusal");
    QTest::newRow("wrong key") << QByteArray("A B-key") << QByteArray("System>A Er: Wrong key.");
    QTest::newRow("unknown node") << QByteArray("Nobody x")
                                  << QByteArray("System>Nobody Er: Unknown node [Nobody].");
    // Where a refusal ends at "Er:", the wording after it is left open, since the test compares
    // only the start.
    QTest::newRow("no key at all") << QByteArray("A") << QByteArray("System>A Er:");
    // Key files are named after their node. A name that cannot be a node's is not repeated in the
    // answer, which goes to "?" instead.
    QTest::newRow("path in node name") << QByteArray("../A A-key") << QByteArray("System>? Er:");
    QTest::newRow("System itself") << QByteArray("System x") << QByteArray("System>? Er:");
    QTest::newRow("empty line") << QByteArray("") << QByteArray("System>? Er:");
}

void tst_TarvoServer::refusals()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, refusal);
    QVERIFY(start());
    LinePeer p;
    QVERIFY(p.connectTo(m_server->port()));
    // The challenge has to be taken first, or the next waitLine() would return it in place of the
    // refusal.
    QVERIFY(!p.waitLine().isEmpty());
    p.writeLine(reply);
    QVERIFY(p.waitLine().startsWith(refusal));
    QVERIFY(p.waitClosed());
    // The server goes on serving.
    QVERIFY(login("A"));
}

void tst_TarvoServer::secondConnectionUnderSameName()
{
    QVERIFY(start());
    auto first = login("A");
    QVERIFY(first);
    LinePeer second;
    QVERIFY(second.connectTo(m_server->port()));
    QVERIFY(!second.waitLine().isEmpty());
    second.writeLine("A A-key");
    // The key is right; the name alone is the reason for the refusal.
    QCOMPARE(second.waitLine(), QByteArray("System>A Er: Node [A] is already connected."));
    QVERIFY(second.waitClosed());
    // The first one keeps its connection.
    first->writeLine("A>System listnodes");
    QCOMPARE(first->waitLine(), QByteArray("System>A @listnodes A"));
}

void tst_TarvoServer::silentConnectionClosedAfterTimeout()
{
    QVERIFY(start({"--auth-timeout", "300"}));
    LinePeer p;
    QVERIFY(p.connectTo(m_server->port()));
    QVERIFY(!p.waitLine().isEmpty());
    // The server closes after 300 ms; the much longer wait only leaves room for a slow machine.
    QVERIFY(p.waitClosed(10000));
}

void tst_TarvoServer::lapsedLogInClosesOnlyThatNodesFirstKey()
{
    QVERIFY(start({"--lapse-login", "B"}));
    // Another node is not touched; B's first key is taken as late, its second is accepted.
    QVERIFY(login("A"));
    QVERIFY(!login("B"));
    QVERIFY(login("B"));
}

void tst_TarvoServer::relayKeepsLineUnchanged()
{
    QVERIFY(start());
    auto a = login("A");
    auto b = login("B");
    QVERIFY(a && b);
    // These lines would change if the server decoded, trimmed or split and rejoined them: double
    // and trailing blanks, bytes that are not valid UTF-8, and a carriage return at the end.
    // Routing looks only at the part before the first dot, so A.x.y is node A and B.remote is node
    // B.
    const QByteArray lines[] = {
        "A.x.y>B.remote SetXafsMeasComment \"two  blanks\" \xe9\xe8 trailing  ",
        "A>B @GetBlockNum 3",
        "A>B.c _EvStartMeas",
        "A>B.remote cmd\r",
    };
    for (const QByteArray &line : lines) {
        a->writeLine(line);
        QCOMPARE(b->waitLine(), line);
    }
    // The sender gets no confirmation for a relayed line.
    QVERIFY(a->received.isEmpty());
}

void tst_TarvoServer::spoofedSenderRefused()
{
    QVERIFY(start());
    auto a = login("A");
    auto b = login("B");
    auto c = login("C");
    QVERIFY(a && b && c);
    a->writeLine("B>C Stop");
    a->writeLine("B.remote>C Stop");
    a->writeLine("A>C Start");
    // The refusal goes to the connection's own node, not to the sender it claimed, so B hears
    // nothing.
    QCOMPARE(a->waitLine(),
             QByteArray("System>A @Stop Er: Sender [B] is not this connection's node [A]."));
    QCOMPARE(a->waitLine(),
             QByteArray("System>A @Stop Er: Sender [B.remote] is not this connection's node [A]."));
    QCOMPARE(c->waitLine(), QByteArray("A>C Start")); // the spoofed lines never came first
    QVERIFY(b->received.isEmpty());
}

void tst_TarvoServer::commandToAbsentNode()
{
    QVERIFY(start());
    auto a = login("A");
    QVERIFY(a);
    a->writeLine("A.ch>Dorvak.remote RemoteOn");
    // The answer goes back to the full sender, A.ch, and carries the command's name after the @.
    QCOMPARE(a->waitLine(),
             QByteArray("System>A.ch @RemoteOn Er: Node [Dorvak] is not connected."));
    // Answers and events to an absent node are dropped without an answer.
    a->writeLine("A>Dorvak @IsBusy 0");
    a->writeLine("A>Dorvak _Ev");
    a->writeLine("A>System listnodes");
    // This being the next line shows that the two lines before it brought no answer.
    QCOMPARE(a->waitLine(), QByteArray("System>A @listnodes A"));
}

void tst_TarvoServer::listnodes()
{
    QVERIFY(start());
    auto b = login("B");
    auto a = login("A");
    QVERIFY(a && b);
    a->writeLine("A.exec>System listnodes");
    // B logged in first, so the list is sorted by name and not by time of log-in.
    QCOMPARE(a->waitLine(), QByteArray("System>A.exec @listnodes A B"));
    a->writeLine("A>System flgon B");
    QCOMPARE(a->waitLine(), QByteArray("System>A @flgon Ok:"));
    b.reset();
    // Waiting for this event makes sure the server has noticed the closed connection before it is
    // asked for the list again.
    QCOMPARE(a->waitLine(), QByteArray("B>A _Disconnected"));
    a->writeLine("A>System listnodes");
    QCOMPARE(a->waitLine(), QByteArray("System>A @listnodes A"));
}

void tst_TarvoServer::eventsFanOutToSubscribers()
{
    QVERIFY(start());
    auto a = login("A");
    auto b = login("B");
    auto c = login("C");
    QVERIFY(a && b && c);
    for (LinePeer *p : {a.get(), b.get()}) {
        const QByteArray name = p == a.get() ? "A" : "B";
        p->writeLine(name + ">System flgon C");
        // The subscription must be confirmed before C sends its event, because the server may read
        // the connections in any order.
        QCOMPARE(p->waitLine(), "System>" + name + " @flgon Ok:");
    }
    // An event is addressed to System, and the server sends it to each subscriber with that node
    // as the receiver; the double blank and the quotes stay as they were.
    c->writeLine("C>System _EvChangerMoving 1  \"x y\"");
    QCOMPARE(a->waitLine(), QByteArray("C>A _EvChangerMoving 1  \"x y\""));
    QCOMPARE(b->waitLine(), QByteArray("C>B _EvChangerMoving 1  \"x y\""));

    b->writeLine("B>System flgoff C");
    QCOMPARE(b->waitLine(), QByteArray("System>B @flgoff Ok:"));
    c->writeLine("C>System _EvEndMeas");
    QCOMPARE(a->waitLine(), QByteArray("C>A _EvEndMeas"));
    // Events of a node nobody subscribed to reach nobody; B heard nothing more.
    a->writeLine("A>System _Ev");
    b->writeLine("B>System listnodes");
    // Had B still been subscribed, _EvEndMeas would have come before this answer.
    QCOMPARE(b->waitLine(), QByteArray("System>B @listnodes A B C"));
    QVERIFY(c->received.isEmpty());

    a->writeLine("A>System flgon");
    QCOMPARE(a->waitLine(), QByteArray("System>A @flgon Er: Give a node name."));
}

void tst_TarvoServer::connectedAndDisconnectedEvents()
{
    QVERIFY(start());
    auto a = login("A");
    QVERIFY(a);
    // A node can be subscribed to before it is connected, and the subscription outlasts its
    // disconnection: B's second log-in below is reported without another flgon.
    a->writeLine("A>System flgon B");
    QCOMPARE(a->waitLine(), QByteArray("System>A @flgon Ok:"));
    auto b = login("B");
    QVERIFY(b);
    QCOMPARE(a->waitLine(), QByteArray("B>A _Connected"));
    b.reset();
    QCOMPARE(a->waitLine(), QByteArray("B>A _Disconnected"));
    b = login("B");
    QVERIFY(b);
    QCOMPARE(a->waitLine(), QByteArray("B>A _Connected"));

    // A subscriber that leaves loses its subscriptions.
    auto c = login("C");
    QVERIFY(c);
    c->writeLine("C>System flgon A");
    QCOMPARE(c->waitLine(), QByteArray("System>C @flgon Ok:"));
    a.reset();
    // The server must have dropped the old A before it logs in again, or the new connection could
    // be refused as already connected.
    QCOMPARE(c->waitLine(), QByteArray("A>C _Disconnected"));
    a = login("A");
    QVERIFY(a);
    QCOMPARE(c->waitLine(), QByteArray("A>C _Connected"));
    b->writeLine("B>System _EvX");
    a->writeLine("A>System listnodes");
    // A's subscription to B ended with its first connection, so B's _EvX must not reach the new
    // one.
    QCOMPARE(a->waitLine(), QByteArray("System>A @listnodes A B C"));
}

void tst_TarvoServer::unknownSystemCommand()
{
    QVERIFY(start());
    auto a = login("A");
    QVERIFY(a);
    a->writeLine("A>System frobnicate 1");
    QCOMPARE(a->waitLine(), QByteArray("System>A @frobnicate Er: Unknown command [frobnicate]."));
}

void tst_TarvoServer::overlongLineDropsSender()
{
    QVERIFY(start());
    auto a = login("A");
    auto b = login("B");
    QVERIFY(a && b);
    b->writeLine("B>System flgon A");
    QCOMPARE(b->waitLine(), QByteArray("System>B @flgon Ok:"));
    // Up to 40 chunks of 64 KiB make 2.5 MiB without a line end, and the server has to give up on
    // the line within that amount.
    const QByteArray chunk(64 * 1024, 'z');
    a->write("A>B x ");
    for (int i = 0; i < 40 && !a->closed; ++i) {
        a->write(chunk);
        // This lets the event loop run, so the data is sent and a close by the server is noticed.
        QTest::qWait(1);
    }
    QVERIFY(a->waitClosed());
    // B sees only the disconnection; no part of the unfinished line was passed on.
    QCOMPARE(b->waitLine(), QByteArray("A>B _Disconnected"));
    QVERIFY(b->received.isEmpty());
}

void tst_TarvoServer::garbageDoesNotHurt()
{
    QVERIFY(start());
    auto a = login("A");
    QVERIFY(a);
    // The fixed seed sends the same bytes on each run, so a failure can be repeated.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 50; ++round) {
        // Lengths run from 1 to 399, since the upper limit is excluded. The loop below fills every
        // byte.
        QByteArray junk(int(rng.bounded(1, 400)), Qt::Uninitialized);
        for (char &c : junk)
            c = char(rng.bounded(256));
        a->write(junk);
    }
    // The first line end closes whatever the random bytes left unfinished; after it come short
    // lines with missing or empty parts.
    a->write("\n>\n>>\n\"\n\"A>B\" x\nA>\nA> \n \n");
    // Noise before login too.
    LinePeer noisy;
    QVERIFY(noisy.connectTo(m_server->port()));
    // The length is given because the text begins with a zero byte, where a C string would end.
    noisy.write(QByteArray("\0\xff\xfe\n", 4));
    QVERIFY(noisy.waitClosed());

    a->writeLine("A>System listnodes");
    QTRY_VERIFY(!a->received.isEmpty() || a->closed);
    QVERIFY(!a->closed);
    // The junk may have drawn error answers, so lines are taken until none comes for 500 ms, and
    // the last one must be the answer to listnodes.
    const QByteArray last = [&] {
        QByteArray l;
        while (QTest::qWaitFor([&] { return !a->received.isEmpty(); }, 500))
            l = a->received.takeFirst();
        return l;
    }();
    QCOMPARE(last, QByteArray("System>A @listnodes A"));
    QCOMPARE(m_server->process().state(), QProcess::Running);
}

void tst_TarvoServer::stopsOnSignal_data()
{
    QTest::addColumn<bool>("interrupt");
    QTest::newRow("SIGTERM") << false;
    QTest::newRow("SIGINT") << true;
}

void tst_TarvoServer::stopsOnSignal()
{
    QFETCH(bool, interrupt);
    QVERIFY(start());
    auto a = login("A");
    QVERIFY(a);
    QProcess &p = m_server->process();
    // QProcess has terminate() for SIGTERM but no call for SIGINT, so the kill command sends that
    // one.
    if (interrupt)
        QProcess::execute("kill", {"-INT", QString::number(p.processId())});
    else
        p.terminate();
    QVERIFY(p.waitForFinished(10000));
    // A process ended by the signal itself would be reported as a crash, so this shows that the
    // server handled the signal and left on its own.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(a->waitClosed());
}

void tst_TarvoServer::badCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row has one fault in its options, so the refusal can be put down to that fault.
    QTest::newRow("no keys") << QStringList{"--port", "0"};
    QTest::newRow("keys folder missing")
        << QStringList{"--keys", "/nonexistent/keys", "--port", "0"};
    // A port has 16 bits, so 65535 is the highest.
    QTest::newRow("port too large") << QStringList{"--keys", ".", "--port", "70000"};
    QTest::newRow("port not a number") << QStringList{"--keys", ".", "--port", "x"};
    QTest::newRow("host not an address")
        << QStringList{"--keys", ".", "--host", "no such host", "--port", "0"};
    QTest::newRow("unknown option") << QStringList{"--keys", ".", "--bogus"};
}

void tst_TarvoServer::badCommandLine()
{
    QFETCH(QStringList, args);
    QProcess p;
    // VIMBREL_BINARY_DIR must be defined by the build as a string literal, as it is joined to the
    // rest of the path at compile time.
    p.start(QStringLiteral(VIMBREL_BINARY_DIR "/sim/tarvo-server"), args);
    // A server that accepted the options would keep running, and the test would fail here.
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 64);
    QVERIFY(p.readAllStandardOutput().isEmpty());
    QVERIFY(p.readAllStandardError().contains("usage:"));
}

QTEST_GUILESS_MAIN(tst_TarvoServer)
#include "tst_tarvoserver.moc"
