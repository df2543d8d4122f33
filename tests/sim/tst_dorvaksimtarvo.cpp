// dorvak-sim through our stand-in message server: a subscriber node sees the target's
// arrival, its answers and events, and its departure, as Vimbrel would.
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// A node of the server in the test process, speaking the login like Vimbrel's client.
class TestNode : public QObject
{
public:
    // Holds only what arrives after the login; the challenge and the login reply are not in it.
    QStringList lines;
    bool loggedIn = false;

    // Call it once per object: `challenged_` is never reset, and a second call would connect the
    // read handler twice. Lines pass through three stages, namely challenge, login reply and
    // ordinary traffic. A reply other than Ok leaves `loggedIn` false, which the caller notices by
    // timing out.
    void connectTo(quint16 port, const QString &name, const QStringList &keys)
    {
        name_ = name;
        keys_ = keys;
        connect(&socket_, &QTcpSocket::readyRead, this, [this] {
            buffer_ += socket_.readAll();
            for (qsizetype nl; (nl = buffer_.indexOf('\n')) >= 0;) {
                const QString line = QString::fromUtf8(buffer_.left(nl));
                buffer_.remove(0, nl + 1);
                if (!challenged_) {
                    challenged_ = true;
                    const int n = line.trimmed().toInt();
                    // Adding the size before the second remainder keeps the index in range for
                    // negative challenges. With four keys, -7 % 4 is -3, plus 4 is 1, which
                    // selects "p1".
                    const int i = int(((qint64(n) % keys_.size()) + keys_.size()) % keys_.size());
                    socket_.write((name_ + ' ' + keys_[i] + '\n').toLatin1());
                } else if (!loggedIn) {
                    loggedIn = line.startsWith("System>" + name_ + " Ok:");
                } else {
                    lines.append(line);
                }
            }
        });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    void send(const QString &line) { socket_.write(line.toLatin1() + '\n'); }
    // The prefix is escaped because names such as "Dorvak.remote" contain a dot, which would
    // otherwise match any character.
    QStringList from(const QString &prefix) const
    {
        return lines.filter(QRegularExpression('^' + QRegularExpression::escape(prefix)));
    }

private:
    QTcpSocket socket_;
    QByteArray buffer_;
    QString name_;
    QStringList keys_;
    bool challenged_ = false;
};

// The lists differ in length, so one challenge can select different positions: 5 gives index 1 of
// four here but index 2 of three below.
const QStringList PelmotKeys{"p0", "p1", "p2", "p3"};
const QStringList DorvakKeys{"d0", "d1", "d2"};

} // namespace

// Two child processes, the server and the target, talk to each other, while the subscriber node
// lives in the test process and needs its event loop. Tests watch the target mainly through what
// the server passes on to that node. `port_` is set by startServer() and used by everything that
// connects.
class TstDorvakSimTarvo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void subscriberSeesTheTarget();
    void wrongKeyIsRefused();
    void droppedTargetComesBack();
    void reconnectsToRestartedServer();

private:
    bool startServer(quint16 port = 0);
    QProcess *startSim(const QStringList &extra = {});
    void loginPelmot();
    void writeKeys(const QString &node, const QStringList &keys);

    QTemporaryDir *dir_ = nullptr;
    QProcess *server_ = nullptr;
    QProcess *sim_ = nullptr;
    TestNode *node_ = nullptr;
    quint16 port_ = 0;
};

// Writes one key per line to "<node>.key" in the directory that the server is given with --keys.
void TstDorvakSimTarvo::writeKeys(const QString &node, const QStringList &keys)
{
    QFile f(dir_->filePath(node + ".key"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(keys.join('\n').toLatin1() + '\n');
}

// Both key files are written before the server starts, so they are there whenever it reads them.
void TstDorvakSimTarvo::init()
{
    dir_ = new QTemporaryDir;
    writeKeys("Pelmot", PelmotKeys);
    writeKeys("Dorvak", DorvakKeys);
    QVERIFY(startServer());
}

void TstDorvakSimTarvo::cleanup()
{
    delete node_;
    node_ = nullptr;
    // Going through the addresses of the members lets the loop null them as well. The target is
    // stopped before the server.
    for (QProcess **p : {&sim_, &server_}) {
        if (*p && (*p)->state() != QProcess::NotRunning) {
            (*p)->kill();
            (*p)->waitForFinished(5000);
        }
        delete *p;
        *p = nullptr;
    }
    delete dir_;
    dir_ = nullptr;
}

// Port 0 lets the system choose; a restart passes the earlier port to get the same one again. The
// real number is read from the server's "listening on" message. Returns false if the process ends
// or stays silent for ten seconds.
bool TstDorvakSimTarvo::startServer(quint16 port)
{
    if (server_) {
        // The caller must already have told the old server to stop, since this only waits for it
        // and does not end it.
        server_->waitForFinished(5000);
        delete server_;
    }
    server_ = new QProcess;
    server_->start(QStringLiteral(TARVO_SERVER), {"--host", "127.0.0.1", "--port",
                                                  QString::number(port), "--keys", dir_->path()});
    QByteArray out;
    QElapsedTimer t;
    t.start();
    const QRegularExpression listening("listening on (\\d+)");
    while (t.elapsed() < 10000 && server_->state() != QProcess::NotRunning) {
        // Blocking is fine here, because the server is a separate process and needs nothing from
        // this one's event loop. Output is gathered, as the message may come in parts.
        server_->waitForReadyRead(100);
        out += server_->readAllStandardOutput();
        const QRegularExpressionMatch m = listening.match(QString::fromLatin1(out));
        if (m.hasMatch()) {
            port_ = quint16(m.captured(1).toUInt());
            return true;
        }
    }
    qWarning() << "tarvo-server did not start:" << server_->readAllStandardError();
    return false;
}

// Returns without waiting for the login. Tests learn of it from the server, by "_Connected" or the
// node list.
QProcess *TstDorvakSimTarvo::startSim(const QStringList &extra)
{
    sim_ = new QProcess;
    sim_->start(QStringLiteral(DORVAK_SIM),
                QStringList{"--host", "127.0.0.1", "--port", QString::number(port_), "--name",
                            "Dorvak", "--key", dir_->filePath("Dorvak.key"), "--time-scale", "0",
                            "--transcript", dir_->filePath("transcript.txt")} +
                    extra);
    return sim_;
}

// Pelmot logged in and subscribed to the target's events.
void TstDorvakSimTarvo::loginPelmot()
{
    // A node handles one login only, so a fresh one replaces it. Pointers to the old node are
    // invalid afterwards.
    delete node_;
    node_ = new TestNode;
    node_->connectTo(port_, "Pelmot", PelmotKeys);
    QTRY_VERIFY_WITH_TIMEOUT(node_->loggedIn, 10000);
    node_->send("Pelmot>System flgon Dorvak");
    QTRY_VERIFY_WITH_TIMEOUT(node_->lines.contains("System>Pelmot @flgon Ok:"), 10000);
}

void TstDorvakSimTarvo::subscriberSeesTheTarget()
{
    loginPelmot();
    // A failed check inside loginPelmot() returns only from that function, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    TestNode *p = node_;
    // Started after the subscription, so that the subscriber is there to be told of the arrival.
    startSim();
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak>Pelmot _Connected"), 10000);
    p->send("Pelmot>System listnodes");
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("System>Pelmot @listnodes Dorvak Pelmot"), 10000);

    // One quick entry, the way the engine sends it, each group after the events it waits for.
    const auto send = [p](const QStringList &commands) {
        for (const QString &c : commands)
            p->send("Pelmot>Dorvak.remote " + c);
    };
    send({"RemoteOn", "SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0",
          "SetCurrentEnergy 8.679", "MoveSHolderTo 1"});
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak>Pelmot _EvChangerMoving 0"), 10000);
    send({"SetXafsMode 1", "SelectXafsMeasMode 0", "SetXafsFileName 250302-140307-00001-Cu-K",
          "SetXafsMeasComment ", "SelectXafsMeasType 0", "GetBlockNum"});
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak.remote>Pelmot @GetBlockNum 1"), 10000);
    send({"SetMeasTime 0 300", "Start"});
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak>Pelmot _EvEndQMeas"), 10000);

    // The target addresses its events to System, and the subscriber receives them under its own
    // name. The list is complete and in order, from arrival to the end of the measurement.
    QCOMPARE(p->from("Dorvak>Pelmot _"),
             (QStringList{"Dorvak>Pelmot _Connected", "Dorvak>Pelmot _EvMovingCurTh 1",
                          "Dorvak>Pelmot _EvMovingCurTh 0", "Dorvak>Pelmot _EvChangerMoving 1",
                          "Dorvak>Pelmot _EvChangerMoving 0", "Dorvak>Pelmot _EvStartQMeas",
                          "Dorvak>Pelmot _EvEndQMeas"}));
    // Six, six and two commands were sent, so there must be fourteen answers.
    QCOMPARE(p->from("Dorvak.remote>Pelmot @").size(), 14);
    QCOMPARE(p->from("Dorvak.remote>Pelmot @").filter(" Er:").size(), 0);

    sim_->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(sim_->state(), QProcess::NotRunning, 10000);
    QCOMPARE(sim_->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak>Pelmot _Disconnected"), 10000);
}

void TstDorvakSimTarvo::wrongKeyIsRefused()
{
    // With a single key in the file, every challenge selects that same wrong key.
    writeKeys("wrong", {"not-the-key"});
    sim_ = new QProcess;
    sim_->start(QStringLiteral(DORVAK_SIM),
                {"--host", "127.0.0.1", "--port", QString::number(port_), "--key",
                 dir_->filePath("wrong.key")});
    QVERIFY(sim_->waitForFinished(10000));
    QCOMPARE(sim_->exitCode(), 2);
    QVERIFY(sim_->readAllStandardError().contains("login refused"));
}

// What the fault tests rely on: the target leaves, the subscriber is told, and it comes back.
void TstDorvakSimTarvo::droppedTargetComesBack()
{
    loginPelmot();
    if (QTest::currentTestFailed())
        return;
    TestNode *p = node_;
    // RemoteOn and SetCurrentEnergy are the two commands that use up the count, so the drop falls
    // right after the energy move is ordered.
    startSim({"--disconnect-after", "2", "--reconnect"});
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak>Pelmot _Connected"), 10000);
    p->send("Pelmot>Dorvak.remote RemoteOn");
    p->send("Pelmot>Dorvak.remote SetCurrentEnergy 9");
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak>Pelmot _Disconnected"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(p->from("Dorvak>Pelmot _Connected").size(), 2, 10000);
    // The move's events, due while the target was away, arrive once it is back.
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("Dorvak>Pelmot _EvMovingCurTh 0"), 10000);
    // Comparing with the last "_Connected" shows that the move's first event came after the
    // return. If that event were absent, indexOf would give -1 and the check would fail.
    QVERIFY(p->lines.indexOf("Dorvak>Pelmot _EvMovingCurTh 1") >
            p->lines.lastIndexOf("Dorvak>Pelmot _Connected"));
    QCOMPARE(sim_->state(), QProcess::Running);
}

// The target must outlive the server and log in again by itself once a new one listens on the same
// port.
void TstDorvakSimTarvo::reconnectsToRestartedServer()
{
    startSim({"--reconnect"});
    loginPelmot();
    if (QTest::currentTestFailed())
        return;
    TestNode *p = node_;
    p->send("Pelmot>System listnodes");
    QTRY_VERIFY_WITH_TIMEOUT(p->lines.contains("System>Pelmot @listnodes Dorvak Pelmot"), 10000);
    // startServer() overwrites `port_`, while the target keeps trying the port it was started
    // with.
    const quint16 port = port_;
    server_->terminate();
    QVERIFY(server_->waitForFinished(5000));
    // Gives the target time to notice the loss, so the next check shows that it keeps running
    // without a server.
    QTest::qWait(300);
    QCOMPARE(sim_->state(), QProcess::Running);
    QVERIFY(startServer(port));
    loginPelmot();
    if (QTest::currentTestFailed())
        return;
    // loginPelmot() has deleted the node that `p` pointed to.
    p = node_;
    // The target tries once a second; ask until the new server knows it.
    QElapsedTimer t;
    t.start();
    while (!p->lines.contains("System>Pelmot @listnodes Dorvak Pelmot") && t.elapsed() < 10000) {
        p->send("Pelmot>System listnodes");
        QTest::qWait(250);
    }
    QVERIFY(p->lines.contains("System>Pelmot @listnodes Dorvak Pelmot"));
}

QTEST_GUILESS_MAIN(TstDorvakSimTarvo)
#include "tst_dorvaksimtarvo.moc"
