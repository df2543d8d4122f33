// The status service on 127.0.0.1: its replies from the board, and its refusals (no token
// off loopback, a wrong or missing token, an oversize request, another method than GET, an
// unknown path, too many clients), with nothing of the token in any reply.
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include "httpclient.h"
#include "watch/statusboard.h"
#include "watch/statusserver.h"

using namespace watchtest;

namespace
{
const QByteArray Token = QByteArrayLiteral("t0k3n-0123456789-abcdef");

StatusServiceSettings settings(const QByteArray &token = QByteArray(),
                               const QString &address = QStringLiteral("127.0.0.1"))
{
    StatusServiceSettings s;
    s.enabled = true;
    s.portText = QStringLiteral("0");
    s.addressText = address;
    s.token = token;
    return s;
}

StatusSnapshot aRun()
{
    StatusSnapshot s;
    s.run = WatchRunState::Running;
    StatusEntry e;
    e.number = 1;
    e.sample = QStringLiteral("CuO A");
    e.state = WatchEntryState::Measuring;
    s.entries = {e};
    s.current = 0;
    return s;
}
} // namespace

class TestStatusServer : public QObject
{
    Q_OBJECT
private slots:
    void servesTheBoard();
    void logPagesOverHttp();
    void refusesToListenOffLoopbackWithoutToken_data();
    void refusesToListenOffLoopbackWithoutToken();
    void tokenIsNeededWhenSet_data();
    void tokenIsNeededWhenSet();
    void refusals_data();
    void refusals();
    void tooManyClientsAreTurnedAway();
    void slowClientsAreDropped();
    void tokensCompare();
};

void TestStatusServer::servesTheBoard()
{
    StatusBoard board;
    StatusServer server(&board,
                        [] { return QByteArrayLiteral("<!DOCTYPE html><title>page</title>"); });
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));
    QVERIFY(server.port() != 0);

    Reply r = get(server.port(), "/api/status");
    QCOMPARE(r.status, 200);
    QVERIFY(r.header("Content-Type").startsWith("application/json"));
    QCOMPARE(r.header("Cache-Control"), QByteArray("no-store"));
    QCOMPARE(r.json().value(QStringLiteral("state")).toString(), QStringLiteral("idle"));
    const qint64 seq = r.json().value(QStringLiteral("seq")).toInteger();

    board.update(aRun());
    r = get(server.port(), "/api/status");
    QCOMPARE(r.json().value(QStringLiteral("state")).toString(), QStringLiteral("running"));
    QCOMPARE(r.json()
                 .value(QStringLiteral("current"))
                 .toObject()
                 .value(QStringLiteral("sample"))
                 .toString(),
             QStringLiteral("CuO A"));
    QVERIFY(r.json().value(QStringLiteral("seq")).toInteger() > seq);
    // The same snapshot again: the number stays.
    const qint64 seq2 = r.json().value(QStringLiteral("seq")).toInteger();
    board.update(aRun());
    QCOMPARE(get(server.port(), "/api/status").json().value(QStringLiteral("seq")).toInteger(),
             seq2);

    r = get(server.port(), "/api/entries");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json().value(QStringLiteral("entries")).toArray().size(), 1);
    QCOMPARE(r.json().value(QStringLiteral("current")).toInt(), 1);

    r = get(server.port(), "/");
    QCOMPARE(r.status, 200);
    QVERIFY(r.header("Content-Type").startsWith("text/html"));
    QVERIFY(r.header("Content-Security-Policy").contains("default-src 'none'"));
    QCOMPARE(r.body, QByteArray("<!DOCTYPE html><title>page</title>"));
}

void TestStatusServer::logPagesOverHttp()
{
    StatusBoard board;
    for (int i = 1; i <= 250; ++i)
        board.log().append(QDateTime::currentDateTime(), QStringLiteral("line %1").arg(i),
                           QStringLiteral("#000000"));
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));

    Reply r = get(server.port(), "/api/log");
    QCOMPARE(r.status, 200);
    QJsonArray lines = r.json().value(QStringLiteral("lines")).toArray();
    QCOMPARE(lines.size(), int(StatusLog::MaxPage));
    QCOMPARE(lines.first().toObject().value(QStringLiteral("seq")).toInt(), 1);
    QVERIFY(r.json().value(QStringLiteral("more")).toBool());

    r = get(server.port(), "/api/log?after=240");
    lines = r.json().value(QStringLiteral("lines")).toArray();
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.first().toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("line 241"));
    QVERIFY(!r.json().value(QStringLiteral("more")).toBool());

    r = get(server.port(), "/api/log?after=100&limit=5");
    lines = r.json().value(QStringLiteral("lines")).toArray();
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last().toObject().value(QStringLiteral("seq")).toInt(), 105);

    QCOMPARE(get(server.port(), "/api/log?after=-1").status, 400);
    QCOMPARE(get(server.port(), "/api/log?after=abc").status, 400);
    QCOMPARE(get(server.port(), "/api/log?after=1&limit=0").status, 400);
    // The status tells how far the log goes, so a page knows when to ask.
    QCOMPARE(get(server.port(), "/api/status").json().value(QStringLiteral("logLast")).toInt(),
             250);
}

void TestStatusServer::refusesToListenOffLoopbackWithoutToken_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QString>("why");
    QTest::newRow("any address, no token")
        << "0.0.0.0" << QByteArray() << "STATUS_HTTP_TOKEN must be set";
    QTest::newRow("any IPv6 address, no token")
        << "::" << QByteArray() << "STATUS_HTTP_TOKEN must be set";
    QTest::newRow("short token") << "0.0.0.0" << QByteArray("short") << "shorter than 16";
    QTest::newRow("not an address") << "beamline-pc" << Token << "is not an IP address";
}

void TestStatusServer::refusesToListenOffLoopbackWithoutToken()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, token);
    QFETCH(QString, why);
    StatusBoard board;
    StatusServer server(&board, {});
    QString reason;
    QVERIFY(!server.start(settings(token, address), &reason));
    QVERIFY2(reason.contains(why), qPrintable(reason));
    QVERIFY(!server.isListening());
    QCOMPARE(server.port(), quint16(0));

    StatusServiceSettings badPort = settings();
    badPort.portText = QStringLiteral("80x");
    QVERIFY(!server.start(badPort, &reason));
    QVERIFY(reason.contains(QStringLiteral("not a port number")));
}

void TestStatusServer::tokenIsNeededWhenSet_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    QTest::newRow("none") << QByteArray("/api/status") << QByteArray() << 401;
    QTest::newRow("bearer") << QByteArray("/api/status")
                            << QByteArray("Authorization: Bearer " + Token + "\r\n") << 200;
    QTest::newRow("bearer, any case")
        << QByteArray("/api/status") << QByteArray("authorization: bearer " + Token + "\r\n")
        << 200;
    QTest::newRow("query") << QByteArray("/api/status?token=" + Token) << QByteArray() << 200;
    QTest::newRow("page by query") << QByteArray("/?token=" + Token) << QByteArray() << 200;
    QTest::newRow("wrong bearer") << QByteArray("/api/status")
                                  << QByteArray("Authorization: Bearer nope\r\n") << 401;
    QTest::newRow("prefix of the token")
        << QByteArray("/api/log?token=" + Token.left(Token.size() - 1)) << QByteArray() << 401;
    QTest::newRow("token plus more")
        << QByteArray("/api/entries?token=" + Token + "x") << QByteArray() << 401;
    QTest::newRow("empty") << QByteArray("/?token=") << QByteArray() << 401;
    QTest::newRow("basic scheme") << QByteArray("/api/status")
                                  << QByteArray("Authorization: Basic " + Token + "\r\n") << 401;
}

void TestStatusServer::tokenIsNeededWhenSet()
{
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, headers);
    QFETCH(int, status);
    StatusBoard board;
    board.log().append(QDateTime::currentDateTime(), QStringLiteral("a line"),
                       QStringLiteral("#000000"));
    StatusServer server(&board, [] { return QByteArrayLiteral("<!DOCTYPE html>"); });
    QString why;
    QVERIFY2(server.start(settings(Token), &why), qPrintable(why));
    const Reply r = get(server.port(), target, headers);
    QCOMPARE(r.status, status);
    if (status == 401)
        QCOMPARE(r.header("WWW-Authenticate"), QByteArray("Bearer"));
    QVERIFY(!r.head.contains(Token) && !r.body.contains(Token));
}

void TestStatusServer::refusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    const QByteArray end = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    QTest::newRow("unknown path") << QByteArray("GET /api/start" + end + "\r\n") << 404;
    QTest::newRow("no file from disk") << QByteArray("GET /../../etc/passwd" + end + "\r\n") << 404;
    QTest::newRow("index by name") << QByteArray("GET /index.html" + end + "\r\n") << 404;
    QTest::newRow("POST") << QByteArray("POST /api/status" + end + "Content-Length: 5\r\n\r\nStart")
                          << 405;
    QTest::newRow("PUT") << QByteArray("PUT /api/entries" + end + "Content-Length: 0\r\n\r\n")
                         << 405;
    QTest::newRow("DELETE") << QByteArray("DELETE /" + end + "\r\n") << 405;
    QTest::newRow("HEAD") << QByteArray("HEAD /api/status" + end + "\r\n") << 405;
    QTest::newRow("long request line")
        << QByteArray("GET /api/log?after=" + QByteArray(4000, '1') + end + "\r\n") << 414;
    QTest::newRow("oversize headers")
        << QByteArray("GET /api/status" + end + "X-Filler: " + QByteArray(9000, 'a') + "\r\n\r\n")
        << 431;
    QTest::newRow("many small headers")
        << QByteArray("GET /api/status" + end + QByteArray("X-A: b\r\n").repeated(2000) + "\r\n")
        << 431;
    QTest::newRow("oversize body")
        << QByteArray("POST /api/status" + end + "Content-Length: 20000\r\n\r\n" +
                      QByteArray(20000, 'x'))
        << 431;
}

void TestStatusServer::refusals()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    StatusBoard board;
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));
    const Reply r = exchange(server.port(), request);
    QCOMPARE(r.status, status);
    if (status == 405)
        QCOMPARE(r.header("Allow"), QByteArray("GET"));
    // The service goes on answering after a refusal.
    QCOMPARE(get(server.port(), "/api/status").status, 200);
}

void TestStatusServer::tooManyClientsAreTurnedAway()
{
    StatusBoard board;
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));
    const int most = server.guard()->limits().maxClients;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < most; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), most, ReplyMs);
    QSignalSpy refused(server.guard(), &RequestGuard::refused);
    Reply r = get(server.port(), "/api/status");
    QCOMPARE(r.status, 503);
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toInt(), 503);
    // One leaves: the next one is served.
    idle.back()->disconnectFromHost();
    idle.pop_back();
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), most - 1, ReplyMs);
    QCOMPARE(get(server.port(), "/api/status").status, 200);
}

void TestStatusServer::slowClientsAreDropped()
{
    StatusBoard board;
    StatusServer server(&board, {});
    StatusServiceSettings s = settings();
    s.limits.requestTimeoutMs = 200;
    s.limits.idleTimeoutMs = 300;
    QString why;
    QVERIFY2(server.start(s, &why), qPrintable(why));
    // A request begun and never finished holds no place for long.
    Reply r = exchange(server.port(), "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    QCOMPARE(r.status, 408);
    // Nor does a connection that never asks anything.
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, server.port());
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), 1, ReplyMs);
    QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, ReplyMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), 0, ReplyMs);
    QCOMPARE(get(server.port(), "/api/status").status, 200);
}

void TestStatusServer::tokensCompare()
{
    QVERIFY(StatusServer::sameToken(Token, Token));
    QVERIFY(!StatusServer::sameToken(Token, Token + "x"));
    QVERIFY(!StatusServer::sameToken(Token, QByteArray()));
    QVERIFY(!StatusServer::sameToken(QByteArray(), QByteArray()));
    QByteArray flipped = Token;
    flipped[flipped.size() - 1] = 'g';
    QVERIFY(!StatusServer::sameToken(Token, flipped));
}

QTEST_GUILESS_MAIN(TestStatusServer)
#include "tst_statusserver.moc"
