// Encryption where the network is not trusted: the status service with a certificate and key
// (PEM files, made here with openssl's command line) speaks HTTPS only, and a notification
// POST to an https receiver with its own certificate authority is delivered when that
// authority is trusted (NOTIFY_CA_FILE), and fails without it.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "config/configstore.h"
#include "httpclient.h"
#include "watch/notifier.h"
#include "watch/statusboard.h"
#include "watch/statusserver.h"

using namespace watchtest;

namespace
{
// Gives an empty list both when the file can't be opened and when it holds no PEM certificate;
// callers see the difference from a good file by the size alone.
QList<QSslCertificate> certificatesIn(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QSslCertificate::fromData(f.readAll(), QSsl::Pem)
                                       : QList<QSslCertificate>();
}

// One request over TLS, trusting `ca`; the reply, status 0 when none.
Reply tlsGet(quint16 port, const QList<QSslCertificate> &ca, const QByteArray &target)
{
    QSslSocket s;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the whole list of authorities, the system's included. With an empty `ca` nobody is
    // trusted and the handshake fails.
    tls.setCaCertificates(ca);
    s.setSslConfiguration(tls);
    // Only starts the connection; the handshake goes on while the loop below waits.
    s.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    QByteArray data;
    Reply r;
    QElapsedTimer clock;
    clock.start();
    bool sent = false;
    while (clock.elapsed() < ReplyMs) {
        // The request is held back until the handshake is through, and `sent` keeps it from being
        // written again on each round.
        if (!sent && s.isEncrypted()) {
            s.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                    "\r\n\r\n");
            sent = true;
        }
        data += s.readAll();
        // Looked at before the state of the socket, so a reply that the service sends and closes
        // at once still counts.
        if (complete(data, r))
            return r;
        if (s.state() == QAbstractSocket::UnconnectedState)
            break;
        // Lets the event loop run, without which the socket would get no further with its
        // handshake or its reads.
        QTest::qWait(5);
    }
    // A reply cut off halfway is dropped: the caller sees status 0, the same as for a refused
    // handshake or a timeout.
    return Reply();
}

// An https receiver of POSTs: answers each with 200 and keeps the bodies.
class TlsReceiver : public QObject
{
public:
    TlsReceiver(const QString &cert, const QString &key)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(certificatesIn(cert));
        QFile k(key);
        k.open(QIODevice::ReadOnly);
        // The kind of key must be named when it is read; EC fits the prime256v1 key made in
        // initTestCase() and has to change along with it.
        tls.setPrivateKey(QSslKey(k.readAll(), QSsl::Ec));
        m_server.setSslConfiguration(tls);
        // Port 0 lets the system choose a free one. url() asks for it afterwards, so it is right
        // only once the server listens.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Several connections may be waiting by the time the signal is handled, so all of them
            // are taken.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // A request can arrive in pieces. They are gathered for each socket until
                    // complete() finds a whole one.
                    m_data[s] += s->readAll();
                    Reply r;
                    if (!complete(m_data[s], r))
                        return;
                    bodies << r.body;
                    // The empty length tells the sender that nothing more follows, and
                    // disconnectFromHost() still sends what is written before it closes.
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1/hook").arg(m_server.serverPort()));
    }
    QList<QByteArray> bodies;

private:
    QSslServer m_server;
    QHash<QTcpSocket *, QByteArray> m_data;
};
} // namespace

// One certificate serves the whole class: initTestCase() makes it, the status service and the
// receiver present it, and the clients trust it as its own authority or, for the opposite case, do
// not.
class TestStatusTls : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before the others, and skips them when it fails; they all need the two
    // paths it sets.
    void initTestCase();
    void servesOverHttpsOnly();
    void unusableFilesAreRefused_data();
    void unusableFilesAreRefused();
    void notificationTrustsTheReceiversAuthority_data();
    void notificationTrustsTheReceiversAuthority();

private:
    // Removes the certificate and key when the test object goes, so it has to be a member and not
    // a local of initTestCase().
    QTemporaryDir m_dir;
    QString m_cert;
    QString m_key;
};

void TestStatusTls::initTestCase()
{
    QVERIFY(QSslSocket::supportsSsl());
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    QVERIFY2(!openssl.isEmpty(), "openssl is not installed: run scripts/setup");
    QVERIFY(m_dir.isValid());
    m_cert = m_dir.filePath(QStringLiteral("cert.pem"));
    m_key = m_dir.filePath(QStringLiteral("key.pem"));
    // A self-signed certificate for this machine's loopback: its own authority.
    QProcess p;
    // Brings openssl's error output into readAll(), so that a failure shows its reason.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                      QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                      QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                      QStringLiteral("-keyout"), m_key, QStringLiteral("-out"), m_cert,
                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                      QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
    QCOMPARE(certificatesIn(m_cert).size(), 1);
}

void TestStatusTls::servesOverHttpsOnly()
{
    StatusBoard board;
    StatusSnapshot run;
    // Gives the board a state whose word, "running", can be looked for in the replies: it must be
    // in the encrypted one and not in the plain one.
    run.run = WatchRunState::Running;
    board.update(run);
    StatusServer server(&board, {});
    StatusServiceSettings s;
    s.enabled = true;
    s.portText = QStringLiteral("0");
    s.certFile = m_cert;
    s.keyFile = m_key;
    QString why;
    QVERIFY2(server.start(s, &why), qPrintable(why));
    QVERIFY(server.pageAddresses().value(0).startsWith(QStringLiteral("https://127.0.0.1:")));

    const Reply r = tlsGet(server.port(), certificatesIn(m_cert), "/api/status");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json().value(QStringLiteral("state")).toString(), QStringLiteral("running"));
    // Plain HTTP gets nothing of the run, and the service goes on.
    const Reply plain = get(server.port(), "/api/status");
    QCOMPARE(plain.status, 0);
    QVERIFY(!plain.body.contains("running"));
    // The failed plain connection must give its place back as well, not only the one that was
    // answered.
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), 0, ReplyMs);
    // A client that does not trust the certificate does not get through either.
    QCOMPARE(tlsGet(server.port(), {}, "/api/status").status, 0);
    // Asked last, after a plain and a distrustful client, to show that neither stopped the
    // service.
    QCOMPARE(tlsGet(server.port(), certificatesIn(m_cert), "/api/entries").status, 200);
}

void TestStatusTls::unusableFilesAreRefused_data()
{
    QTest::addColumn<QString>("cert"); // "CERT" and "KEY" stand for the good files
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("why");
    QTest::newRow("no key") << "CERT"
                            << ""
                            << "go together";
    QTest::newRow("no certificate") << ""
                                    << "KEY"
                                    << "go together";
    QTest::newRow("missing certificate") << "missing.pem"
                                         << "KEY"
                                         << "holds no PEM certificate";
    // The file exists and is PEM, but holds a key: being readable is not enough.
    QTest::newRow("the key as certificate") << "KEY"
                                            << "KEY"
                                            << "holds no PEM certificate";
    QTest::newRow("the certificate as key") << "CERT"
                                            << "CERT"
                                            << "holds no PEM private key";
}

void TestStatusTls::unusableFilesAreRefused()
{
    QFETCH(QString, cert);
    QFETCH(QString, key);
    QFETCH(QString, why);
    // Turns a row's word into a path. Other names point into the temporary directory, where
    // missing.pem is never made, and an empty name stays empty, so that it means a setting left
    // out and not the directory itself.
    auto file = [this](const QString &name) {
        if (name == QLatin1String("CERT"))
            return m_cert;
        if (name == QLatin1String("KEY"))
            return m_key;
        return name.isEmpty() ? QString() : m_dir.filePath(name);
    };
    StatusBoard board;
    StatusServer server(&board, {});
    StatusServiceSettings s;
    s.enabled = true;
    s.portText = QStringLiteral("0");
    s.certFile = file(cert);
    s.keyFile = file(key);
    QString reason;
    QVERIFY(!server.start(s, &reason));
    QVERIFY2(reason.contains(why), qPrintable(reason));
    // A refused start must leave no open port behind, so there is no falling back to plain HTTP.
    QVERIFY(!server.isListening());
}

void TestStatusTls::notificationTrustsTheReceiversAuthority_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("NOTIFY_CA_FILE names its authority") << true;
    QTest::newRow("the system's authorities only") << false;
}

void TestStatusTls::notificationTrustsTheReceiversAuthority()
{
    QFETCH(bool, trusted);
    TlsReceiver receiver(m_cert, m_key);
    ConfigStore config;
    config.set(QStringLiteral("NOTIFY_URL"), receiver.url().toString(), QString());
    if (trusted)
        config.set(QStringLiteral("NOTIFY_CA_FILE"), m_cert, QString());
    NotifySettings s = NotifySettings::fromConfig(config);
    QVERIFY2(s.problems.isEmpty(), qPrintable(s.problems.join(u'\n')));
    // Without further attempts the untrusted row ends with its first failure, well within the wait
    // below.
    s.retries = 0;
    Notifier notifier(s);
    // Both spies are in place before notify(), so neither outcome can be missed.
    QSignalSpy delivered(&notifier, &Notifier::delivered);
    QSignalSpy failed(&notifier, &Notifier::failed);
    notifier.notify({QStringLiteral("ended"), QJsonObject{{QStringLiteral("event"), "ended"}}});
    // Waits for whichever outcome comes, so the failing row need not sit out the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size() + failed.size(), 1, ReplyMs);
    QCOMPARE(delivered.size(), trusted ? 1 : 0);
    // Without trust the handshake breaks off before the POST is sent, so the receiver has no body
    // at all.
    QCOMPARE(receiver.bodies.size(), trusted ? 1 : 0);
    if (trusted)
        QCOMPARE(
            QJsonDocument::fromJson(receiver.bodies.first()).object().value("event").toString(),
            QStringLiteral("ended"));

    ConfigStore bad;
    // The key file is PEM without a certificate. It counts as exactly one problem, found while
    // reading the settings and before anything is sent.
    bad.set(QStringLiteral("NOTIFY_CA_FILE"), m_key, QString());
    QCOMPARE(NotifySettings::fromConfig(bad).problems.size(), 1);
}

QTEST_GUILESS_MAIN(TestStatusTls)
#include "tst_statustls.moc"
