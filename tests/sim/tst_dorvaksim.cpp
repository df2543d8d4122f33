// The dorvak-sim process on loopback against a small stand-in of the message server
// that speaks the server's login and records every line the target writes.
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Key order matters, as the login picks an entry by the challenge number modulo three, and init()
// writes them to the key file in this order.
const QStringList Keys{"k-zero", "k-one", "k-two"};

// Runs in the test process, so it only accepts, reads and writes while the test spins the event
// loop. A connection goes through two stages: its first line is taken as the login and answered
// with `acceptance`, and later lines are collected in `lines`. The key is recorded but not
// checked, so tests compare `logins` themselves. Set `challenge` before the target connects,
// because it is sent on connection.
class FakeServer : public QObject
{
public:
    QByteArray challenge = "7";
    QByteArray acceptance = "System>Dorvak Ok:";
    QStringList logins; // the login lines, one per connection
    QStringList lines;  // every later line of the current connection
    int closed = 0;     // connections the target has closed

    // Listens on port 0, so the system picks a free port and port() is only meaningful afterwards.
    // Returns false if listening fails.
    bool listen()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = server_.nextPendingConnection()) {
                // The newest connection replaces the old one, and `lines` and `buffer_` restart
                // with it, so after a reconnect `lines` holds nothing from before. `logins` and
                // `closed` keep adding up across connections.
                peer_ = s;
                lines.clear();
                buffer_.clear();
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
                // Runs on every disconnect of a socket, so a drop begun by dropPeer() counts as
                // well.
                connect(s, &QTcpSocket::disconnected, this, [this] { ++closed; });
                s->write(challenge + "\n");
            }
        });
        return server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }
    // QVERIFY returns from this function only: without a peer the test is marked failed, but the
    // caller carries on with its next statement.
    void send(const QByteArray &line)
    {
        QVERIFY(peer_);
        peer_->write(line + "\n");
    }
    // Closes from the server's side once pending data is written. The socket remains a child of
    // `server_` and is not deleted here, so `peer_` still points to an object afterwards.
    void dropPeer()
    {
        if (peer_)
            peer_->disconnectFromHost();
    }
    // Picks out the target's broadcasts, such as "Dorvak>System _EvEndMeas". Answers start with
    // "Dorvak.remote>" or carry "@" in place of "_", so they don't match.
    QStringList events() const { return lines.filter(QRegularExpression("^Dorvak>System _")); }

private:
    void read(QTcpSocket *s)
    {
        // `buffer_` and `lines` belong to the current connection, and late data from an earlier
        // socket would mix into them.
        if (s != peer_)
            return;
        buffer_ += s->readAll();
        // A read may bring part of a line or several lines at once. Complete lines are taken out
        // one by one, and an unfinished tail waits in `buffer_` for the next read.
        for (qsizetype nl; (nl = buffer_.indexOf('\n')) >= 0;) {
            const QString line = QString::fromLatin1(buffer_.left(nl));
            buffer_.remove(0, nl + 1);
            // The login stage is kept as a property on the socket, not in the class, so each new
            // connection starts again with a login line.
            if (s->property("login").toBool()) {
                lines.append(line);
                continue;
            }
            s->setProperty("login", true);
            // Recorded before the reply goes out, so a test that sees the login may send commands
            // at once: they follow the acceptance on the same stream.
            logins.append(line);
            s->write(acceptance + "\n");
        }
    }
    QTcpServer server_;
    QTcpSocket *peer_ = nullptr;
    QByteArray buffer_;
};

} // namespace

// Every test gets its own directory, key file, fake server and target process, made in init() or
// by the test and torn down in cleanup(). Tests mostly wait with the QTRY macros, because those
// keep the event loop running and the fake server needs it.
class TstDorvakSim : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginAnswersChallenge_data();
    void loginAnswersChallenge();
    void refusedLogin_data();
    void refusedLogin();
    void stepSequence();
    void junkIsAnsweredOrIgnored();
    void faultSwitches_data();
    void faultSwitches();
    void disconnectAfterExits();
    void disconnectAfterReconnects();
    void serverGone();
    void noServer();
    void sigtermStopsCleanly();
    void badSetup_data();
    void badSetup();
    void helpNamesEveryOption();

private:
    // `extra` is appended to the standard arguments. The process belongs to the fixture and is
    // deleted by cleanup(), so callers must not delete it.
    QProcess *startSim(const QStringList &extra = {}, bool waitLogin = true);
    QString transcriptPath() const { return dir_->filePath("transcript.txt"); }
    QStringList transcript() const;
    void sendAll(const QStringList &commands);

    QTemporaryDir *dir_ = nullptr;
    FakeServer *server_ = nullptr;
    QProcess *sim_ = nullptr;
    QString keyPath_;
};

// The key file and the listening server must both exist before a target starts, since the
// arguments built later name the key path and the port.
void TstDorvakSim::init()
{
    dir_ = new QTemporaryDir;
    keyPath_ = dir_->filePath("Dorvak.key");
    QFile key(keyPath_);
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.write(Keys.join('\n').toLatin1() + "\n");
    key.close();
    server_ = new FakeServer;
    QVERIFY(server_->listen());
}

// Also runs after a failed test, so it must cope with a target that is still running or was never
// started. The process goes first, then the server it talks to, then the directory holding its key
// and transcript. Nulling the pointers keeps the next test from seeing stale objects.
void TstDorvakSim::cleanup()
{
    if (sim_) {
        if (sim_->state() != QProcess::NotRunning) {
            sim_->kill();
            sim_->waitForFinished(5000);
        }
        delete sim_;
        sim_ = nullptr;
    }
    delete server_;
    server_ = nullptr;
    delete dir_;
    dir_ = nullptr;
}

// Starts the target and, if asked, waits up to ten seconds for its login message on standard
// output. Neither a failed start nor a timeout fails the test here, so callers check `logins` or
// the process state. Waiting consumes standard output, so a test that wants to inspect it passes
// false.
QProcess *TstDorvakSim::startSim(const QStringList &extra, bool waitLogin)
{
    sim_ = new QProcess;
    sim_->setProgram(QStringLiteral(DORVAK_SIM));
    sim_->setArguments(QStringList{"--host", "127.0.0.1", "--port",
                                   QString::number(server_->port()), "--name", "Dorvak", "--key",
                                   keyPath_, "--time-scale", "0", "--transcript",
                                   transcriptPath()} +
                       extra);
    sim_->start();
    if (!sim_->waitForStarted(5000))
        return sim_;
    if (waitLogin) {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("logged in as Dorvak") && t.elapsed() < 10000) {
            // qWait runs the event loop, which lets the fake server answer the login in the
            // meantime. A blocking wait on the process would stall both sides. The output is
            // gathered because the message may arrive in pieces.
            QTest::qWait(20);
            out += sim_->readAllStandardOutput();
        }
    }
    return sim_;
}

// Reads the transcript as it stands on disk. A file that can't be opened gives an empty list, and
// the empty piece after the final newline is removed so that the size equals the number of lines.
QStringList TstDorvakSim::transcript() const
{
    QFile f(transcriptPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Sends the commands in one go without waiting for answers, so a test that depends on an event or
// answer in between must split its list.
void TstDorvakSim::sendAll(const QStringList &commands)
{
    for (const QString &c : commands)
        server_->send("Pelmot>Dorvak.remote " + c.toLatin1());
}

void TstDorvakSim::loginAnswersChallenge_data()
{
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<QString>("key");
    // With three keys, 7 % 3 = 1, which is the second entry.
    QTest::newRow("7 takes the second key") << QByteArray("7") << "k-one";
    // In C++ -7 % 3 is -1, and adding 3 gives index 2. A plain remainder would point before the
    // list.
    QTest::newRow("negative takes the remainder") << QByteArray("-7") << "k-two";
    // Text that is no number counts as 0 and so selects index 0.
    QTest::newRow("not a number takes the first") << QByteArray("x1") << "k-zero";
    // The trailing return must not spoil the number: 5 % 3 = 2 gives "k-two", whereas a failed
    // conversion would give "k-zero".
    QTest::newRow("carriage return") << QByteArray("5\r") << "k-two";
}

// Checks the exact login line for each challenge, then asks for the block count to show that the
// target also took the acceptance and moved on to handling commands.
void TstDorvakSim::loginAnswersChallenge()
{
    QFETCH(QByteArray, challenge);
    QFETCH(QString, key);
    server_->challenge = challenge;
    startSim();
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins, QStringList{"Dorvak " + key}, 10000);
    // Logged in: the node answers on its remote channel.
    sendAll({"GetBlockNum"});
    QTRY_COMPARE_WITH_TIMEOUT(server_->lines, QStringList{"Dorvak.remote>Pelmot @GetBlockNum 1"},
                              10000);
}

void TstDorvakSim::refusedLogin_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("error reply") << QByteArray("System>Dorvak Er: wrong key");
    // "Dorvak2" begins with the target's own name, so this row fails if only the start of the name
    // is compared.
    QTest::newRow("another node's acceptance") << QByteArray("System>Dorvak2 Ok:");
    QTest::newRow("not from System") << QByteArray("Dorvak Ok:");
}

// Starts without waiting for a login, which leaves standard output unread for the last check. A
// refusal must end the process normally with code 2, with the reason on standard error.
void TstDorvakSim::refusedLogin()
{
    QFETCH(QByteArray, reply);
    server_->acceptance = reply;
    QProcess *p = startSim({}, false);
    QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 10000);
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 2);
    QVERIFY(p->readAllStandardError().contains("login refused"));
    QVERIFY(!p->readAllStandardOutput().contains("logged in"));
}

// The commands the engine sends for a step entry with a standard set and dark measurement,
// each group sent once the events it waits for have come.
void TstDorvakSim::stepSequence()
{
    startSim();
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 1, 10000);
    const QStringList moves{"RemoteOn",     "SetAutoModeEnable 0",    "SelectAtom 29",
                            "SelectEdge 0", "SetCurrentEnergy 8.679", "MoveSHolderTo 1"};
    sendAll(moves);
    // Both moves must have ended before the setup is sent. The comparison also fixes their order:
    // the energy move finishes before the holder starts.
    QTRY_COMPARE_WITH_TIMEOUT(
        server_->events(),
        (QStringList{"Dorvak>System _EvMovingCurTh 1", "Dorvak>System _EvMovingCurTh 0",
                     "Dorvak>System _EvChangerMoving 1", "Dorvak>System _EvChangerMoving 0"}),
        10000);
    const QStringList setup{"SetXafsMode 0",
                            "SelectXafsMeasMode 2",
                            "SetXafsFileName 250302-140307-00001-Cu-K",
                            "SetXafsMeasComment \"Cu foil\"",
                            "SelectXafsMeasType 0",
                            "GetBlockNum"};
    sendAll(setup);
    // GetBlockNum is the last command of the group, so its answer shows that the whole group was
    // handled. The 4 matches the block indices 0 to 3 that get a measuring time next.
    QTRY_VERIFY_WITH_TIMEOUT(server_->lines.contains("Dorvak.remote>Pelmot @GetBlockNum 4"), 10000);
    const QStringList times{"SetMeasTime 0 1",  "SetMeasTime 1 1",    "SetMeasTime 2 1",
                            "SetMeasTime 3 1",  "SetMeasDarkTime 10", "MeasDark",
                            "SetMeasDarkMode 1"};
    sendAll(times);
    QTRY_VERIFY_WITH_TIMEOUT(server_->lines.contains("Dorvak>System _EvEndDarkMeas"), 10000);
    sendAll({"Start"});
    QTRY_VERIFY_WITH_TIMEOUT(server_->lines.contains("Dorvak>System _EvEndMeas"), 10000);
    sendAll({"Stop"});
    QTRY_VERIFY_WITH_TIMEOUT(server_->lines.contains("Dorvak.remote>Pelmot @Stop Ok:"), 10000);

    // The first four events are the moves checked above, so only the measurement's own events are
    // compared here.
    QCOMPARE(server_->events().mid(4),
             (QStringList{"Dorvak>System _EvEndDarkMeas", "Dorvak>System _EvStartMeas",
                          "Dorvak>System _EvEndMeas"}));
    // Every command is answered once, from the channel it was sent to.
    const QStringList all = moves + setup + times + QStringList{"Start", "Stop"};
    QStringList answers = server_->lines.filter(QRegularExpression("^Dorvak\\.remote>Pelmot @"));
    QCOMPARE(answers.size(), all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Answers carry just the command's name: "SetCurrentEnergy 8.679" is expected back as
        // "@SetCurrentEnergy Ok:". GetBlockNum is the exception, as it returns its value.
        const QString name = all[i].section(' ', 0, 0);
        const QString expected = name == "GetBlockNum" ? "4" : "Ok:";
        QCOMPARE(answers[i], QStringLiteral("Dorvak.remote>Pelmot @%1 %2").arg(name, expected));
    }
    // The transcript holds every received line in order, the login lines first.
    QStringList sent{"7", "System>Dorvak Ok:"};
    for (const QString &c : all)
        sent.append("Pelmot>Dorvak.remote " + c);
    QCOMPARE(transcript(), sent);
}

// Sends broken, misdirected and invalid lines in one burst, then a valid command. Lines are
// handled in order, so the answer to the last one shows the target got through all the others and
// still works.
void TstDorvakSim::junkIsAnsweredOrIgnored()
{
    startSim();
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 1, 10000);
    const QList<QByteArray> junk{"",
                                 "   ",
                                 "no header here",
                                 ">",
                                 "a>b",
                                 "Pelmot>Dorvak.remote",
                                 "Pelmot>Dorvak.remote \"unclosed",
                                 QByteArray("\xff\xfe\x00\x01 \x80", 6),
                                 QByteArray(70000, 'j'),
                                 "Pelmot>Dorvak.remote @GetBlockNum 3",
                                 "Pelmot>Dorvak.remote _EvEndMeas",
                                 "Pelmot>Dorvak Hello",
                                 ">Dorvak.remote Start",
                                 "Pelmot>Dorvak.remote Bogus 1 2",
                                 "Pelmot>Dorvak.remote SetBlock 0 1",
                                 "Pelmot>Dorvak.remote SelectAtom 1e999"};
    for (const QByteArray &j : junk)
        server_->send(j);
    server_->send("Pelmot>Dorvak.remote GetBlockNum");
    QTRY_VERIFY_WITH_TIMEOUT(server_->lines.contains("Dorvak.remote>Pelmot @GetBlockNum 1"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(server_->events().size(), 4, 10000);
    QCOMPARE(sim_->state(), QProcess::Running);

    const QStringList answers = server_->lines.filter(QRegularExpression("^Dorvak[.>]"));
    // Five refusals, for unclosed, Hello, Bogus, SetBlock and SelectAtom, plus the GetBlockNum
    // answer make six. So the lines without a command or sender, and those that look like answers
    // or events, get no answer.
    QCOMPARE(answers.filter(" @").size(), 6);
    QVERIFY(answers.contains("Dorvak.remote>Pelmot @unclosed Er: Unknown Command"));
    QVERIFY(answers.contains("Dorvak>Pelmot @Hello Er: Commands go to Dorvak.remote"));
    QVERIFY(answers.contains("Dorvak.remote>Pelmot @Bogus Er: Unknown Command"));
    // Only the start is compared, which leaves the wording of the reason open.
    QVERIFY(answers.filter(QRegularExpression("^Dorvak\\.remote>Pelmot @SetBlock Er: ")).size() ==
            1);
    QVERIFY(answers.filter(QRegularExpression("^Dorvak\\.remote>Pelmot @SelectAtom Er: ")).size() ==
            1);
    // Together with the total of four above, this shows that every broadcast was an error event,
    // so the senderless Start began no measurement.
    QCOMPARE(server_->events().filter(QRegularExpression("^Dorvak>System _EvErrRemote ")).size(),
             4);
    // The length excludes the newline that send() adds. The transcript holds this note in place of
    // the content.
    QVERIFY(transcript().contains("# dropped an over-long line of 70000 bytes"));
    QVERIFY(!transcript().contains(QString(70000, 'j')));
}

// Each row gives the extra arguments, the commands to send and the complete list of events
// expected, without the "Dorvak>System " prefix.
void TstDorvakSim::faultSwitches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("events");
    // The count is per occurrence: the first Start runs through and gives its two events, and the
    // second gives only the error.
    QTest::newRow("second start fails")
        << QStringList{"--fail-start", "2"} << QStringList{"SetXafsFileName a", "Start", "Start"}
        << QStringList{"_EvStartQMeas", "_EvEndQMeas",
                       "_EvErrStartXAFSMeas The measurement could not be started."};
    QTest::newRow("first holder move fails")
        << QStringList{"--fail-holder", "1"} << QStringList{"MoveSHolderTo 3"}
        << QStringList{"_EvChangerMoving 1",
                       "_EvErrChangerMove The sample holder did not reach [3].",
                       "_EvChangerMoving 0"};
    QTest::newRow("remote mode required")
        << QStringList{"--require-remote"}
        << QStringList{"SelectAtom 29", "RemoteOn", "SelectAtom 29"}
        << QStringList{"_EvErrRemote SelectAtom: Remote mode is off."};
    // SelectEdge is sent three times and only the second, "SelectEdge 1", is refused. The third
    // shows that the fault does not stay on.
    QTest::newRow("refused by answer and event, the second time")
        << QStringList{"--refuse", "SelectEdge:2", "--refuse-event", "SelectEdge:2"}
        << QStringList{"SelectEdge 0", "SelectEdge 1", "SelectEdge 2"}
        << QStringList{"_EvErrRemote SelectEdge 1: refused on purpose."};
    // The refusal names a command with its first argument. It must hit "SetBlock 1 2 3 0 1 10" but
    // not "SetBlockNum 2", since the test allows exactly one "Er:" answer. No event is expected,
    // because only the answer is switched.
    QTest::newRow("block count answered as told")
        << QStringList{"--block-count", "0", "--refuse", "SetBlock 1"}
        << QStringList{"GetBlockNum", "SetBlockNum 2", "SetBlock 1 2 3 0 1 10"} << QStringList{};
}

void TstDorvakSim::faultSwitches()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, events);
    startSim(args);
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 1, 10000);
    // One command at a time, each after the answer to the one before.
    for (qsizetype i = 0; i < commands.size(); ++i) {
        sendAll({commands[i]});
        // Answers contain " @" and events contain " _", so this counts answers alone. After
        // command i there must be i + 1 of them.
        QTRY_COMPARE_WITH_TIMEOUT(server_->lines.filter(" @").size(), i + 1, 10000);
    }
    QStringList expected;
    for (const QString &e : events)
        expected.append("Dorvak>System " + e);
    QTRY_COMPARE_WITH_TIMEOUT(server_->events(), expected, 10000);
    // contains() compares whole list entries, so "--refuse-event" by itself would not enter this
    // branch.
    if (args.contains("--refuse")) {
        const QStringList answers = server_->lines.filter(" @");
        QVERIFY2(answers.filter(" Er: ").size() == 1, qPrintable(answers.join('\n')));
        if (args.contains("--block-count"))
            QVERIFY(answers.contains("Dorvak.remote>Pelmot @GetBlockNum 0"));
    }
}

// All three commands go out together, so the third may already be on its way when the target drops
// the connection after the second. Code 3 tells this planned exit apart from the 2 of a refused or
// lost connection.
void TstDorvakSim::disconnectAfterExits()
{
    QProcess *p = startSim({"--disconnect-after", "2"});
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 1, 10000);
    sendAll({"SelectAtom 29", "SelectEdge 0", "SelectEdge 1"});
    QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 10000);
    QCOMPARE(p->exitCode(), 3);
    // Both commands were handled and answered before the drop; the third never was.
    QCOMPARE(server_->lines, (QStringList{"Dorvak.remote>Pelmot @SelectAtom Ok:",
                                          "Dorvak.remote>Pelmot @SelectEdge Ok:"}));
    QVERIFY(server_->closed >= 1);
}

// The second login clears `lines`, so the move events found afterwards must have come over the new
// connection.
void TstDorvakSim::disconnectAfterReconnects()
{
    startSim({"--disconnect-after", "1", "--reconnect"});
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 1, 10000);
    sendAll({"SetCurrentEnergy 9"});
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 2, 10000);
    // The move's events, due while the node was away, come after it is back.
    QTRY_COMPARE_WITH_TIMEOUT(
        server_->events(),
        (QStringList{"Dorvak>System _EvMovingCurTh 1", "Dorvak>System _EvMovingCurTh 0"}), 10000);
    sendAll({"GetBlockNum"}); // no second drop
    QTRY_VERIFY_WITH_TIMEOUT(server_->lines.contains("Dorvak.remote>Pelmot @GetBlockNum 1"), 10000);
    // Leaves time for an unwanted second drop to show before the state and login count are
    // checked.
    QTest::qWait(200);
    QCOMPARE(sim_->state(), QProcess::Running);
    QCOMPARE(server_->logins.size(), 2);
}

// Without --reconnect, losing the server must end the target normally with code 2 and a message.
void TstDorvakSim::serverGone()
{
    QProcess *p = startSim();
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 1, 10000);
    server_->dropPeer();
    QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 10000);
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 2);
    QVERIFY(p->readAllStandardError().contains("closed"));
}

// Listening briefly on port 0 and closing again yields a port number where nobody answers.
// startSim() is not used because it would pass the running fake server's port.
void TstDorvakSim::noServer()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    sim_ = new QProcess;
    sim_->start(QStringLiteral(DORVAK_SIM),
                {"--host", "127.0.0.1", "--port", QString::number(port), "--key", keyPath_});
    QTRY_COMPARE_WITH_TIMEOUT(sim_->state(), QProcess::NotRunning, 10000);
    QCOMPARE(sim_->exitCode(), 2);
    QVERIFY(!sim_->readAllStandardError().isEmpty());
}

// Waits for the three answers first, so the signal arrives when the target is logged in and idle.
// The transcript must then hold five lines: challenge, acceptance and three commands.
void TstDorvakSim::sigtermStopsCleanly()
{
    QProcess *p = startSim();
    QTRY_COMPARE_WITH_TIMEOUT(server_->logins.size(), 1, 10000);
    sendAll({"SetXafsFileName a", "SetMeasTime 0 100000", "SetXafsMode 1"});
    QTRY_COMPARE_WITH_TIMEOUT(server_->lines.size(), 3, 10000);
    p->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(p->state(), QProcess::NotRunning, 10000);
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(server_->closed >= 1, 10000);
    QCOMPARE(transcript().size(), 5);
}

void TstDorvakSim::badSetup_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("port text") << QStringList{"--port", "abc"} << QByteArray("--port");
    QTest::newRow("port 0") << QStringList{"--port", "0"} << QByteArray("--port");
    QTest::newRow("negative time scale")
        << QStringList{"--time-scale", "-1"} << QByteArray("--time-scale");
    QTest::newRow("fault count text")
        << QStringList{"--fail-start", "x"} << QByteArray("--fail-start");
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QByteArray("frobnicate");
    QTest::newRow("refusal of the 0th")
        << QStringList{"--refuse", "Start:0"} << QByteArray("--refuse");
    QTest::newRow("refusal of nothing")
        << QStringList{"--refuse-event", " "} << QByteArray("--refuse-event");
    QTest::newRow("empty block count")
        << QStringList{"--block-count", ""} << QByteArray("--block-count");
    QTest::newRow("name with dot") << QStringList{"--name", "Dor.vak"} << QByteArray("--name");
    QTest::newRow("missing key file")
        << QStringList{"--key", "/nonexistent/x.key"} << QByteArray("key file");
    QTest::newRow("transcript not writable")
        << QStringList{"--transcript", "/nonexistent/t.txt"} << QByteArray("transcript");
}

// The row's arguments follow valid ones, so a row such as "--port abc" relies on the later value
// counting. Bad setup must exit with 1, name the culprit on standard error and stop before any
// login.
void TstDorvakSim::badSetup()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    QStringList all{"--port", QString::number(server_->port()), "--key", keyPath_};
    sim_ = new QProcess;
    sim_->start(QStringLiteral(DORVAK_SIM), all + args);
    QTRY_COMPARE_WITH_TIMEOUT(sim_->state(), QProcess::NotRunning, 10000);
    QCOMPARE(sim_->exitCode(), 1);
    QVERIFY2(sim_->readAllStandardError().contains(message), message.constData());
    QVERIFY(server_->logins.isEmpty());
}

void TstDorvakSim::helpNamesEveryOption()
{
    QProcess p;
    p.start(QStringLiteral(DORVAK_SIM), {"--help"});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray help = p.readAllStandardOutput();
    // "--refuse " ends in a space on purpose: without it, the text "--refuse-event" would satisfy
    // the check too.
    for (const char *option :
         {"--host", "--port", "--name", "--key", "--time-scale", "--transcript", "--fail-start",
          "--fail-holder", "--disconnect-after", "--require-remote", "--reconnect", "--refuse ",
          "--refuse-event", "--block-count"})
        QVERIFY2(help.contains(option), option);
}

// Sockets and processes need only a core event loop, so the test runs without a display.
QTEST_GUILESS_MAIN(TstDorvakSim)
#include "tst_dorvaksim.moc"
