// The status service on 127.0.0.1: its replies from the board, and its refusals (no token
// off loopback, a wrong or missing token, an oversize request, another method than GET, an
// unknown path, too many clients), with nothing of the token in any reply.
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include "config/configstore.h"
#include "httpclient.h"
#include "watch/statusboard.h"
#include "watch/statusserver.h"

using namespace watchtest;

namespace
{
// Its 23 bytes clear the 16 byte minimum that start() asks for, and each one can stand in a query
// string without escaping. The last byte is an f, which tokensCompare() relies on when it puts a g
// there.
const QByteArray Token = QByteArrayLiteral("t0k3n-0123456789-abcdef");

// Port text 0 lets the system pick a free port, so tests can run beside each other and must read
// the real one from server.port() after start(). Without arguments the result is loopback with no
// token, a pair that start() accepts. The limits keep their defaults unless a test changes them
// before start().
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

// The smallest running schedule: one entry, being measured. Note the two ways of counting: number
// is 1 for the first row, while current is an index from 0, so current 0 points at entry number 1.
// Each call builds a new snapshot with equal content.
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

// Each test that talks over HTTP builds its own board and its own server on a free port, so
// nothing carries over and the tests can run in any order. A slot whose name ends in _data fills
// the table for the slot of the same name, which Qt Test then runs once per row. The usual path is
// to put a snapshot or log lines into the board, start the server, send a request through the
// client helpers and check the status, headers and JSON.
class TestStatusServer : public QObject
{
    Q_OBJECT
private slots:
    void servesTheBoard();
    void logPagesOverHttp();
    void entriesPageOverHttp_data();
    void entriesPageOverHttp();
    void entriesPageFollowsAChangedEntry();
    void statusPlanFollowsTheBoard();
    void refusesToListenOffLoopbackWithoutToken_data();
    void refusesToListenOffLoopbackWithoutToken();
    void tokenIsNeededWhenSet_data();
    void tokenIsNeededWhenSet();
    void refusals_data();
    void refusals();
    void tooManyClientsAreTurnedAway();
    void onlyNamesOfThisServiceAreAnswered_data();
    void onlyNamesOfThisServiceAreAnswered();
    void hostsFromTheConfiguration();
    void closesWhenAsked_data();
    void closesWhenAsked();
    void refusedReadersDoNotKeepTheirPlace();
    void placesGoToThoseWhoAsk_data();
    void placesGoToThoseWhoAsk();
    void waitingConnectionsCloseWithTheService();
    void slowClientsAreDropped();
    void tokensCompare();
};

// Follows one board from idle to running and reads it through the status, entries and page paths.
// The sequence number is watched along the way: it has to grow when the content changes and stay
// put when it does not.
void TestStatusServer::servesTheBoard()
{
    StatusBoard board;
    // The page comes from a callback handed to the server, so a test can give a tiny one and later
    // compare the body byte for byte.
    StatusServer server(&board,
                        [] { return QByteArrayLiteral("<!DOCTYPE html><title>page</title>"); });
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));
    // Port 0 was asked for, so a number other than 0 shows that port() reports what the system
    // assigned and not what the settings held.
    QVERIFY(server.port() != 0);

    Reply r = get(server.port(), "/api/status");
    QCOMPARE(r.status, 200);
    QVERIFY(r.header("Content-Type").startsWith("application/json"));
    QCOMPARE(r.header("Cache-Control"), QByteArray("no-store"));
    QCOMPARE(r.json().value(QStringLiteral("state")).toString(), QStringLiteral("idle"));
    // Kept from the idle board as the base for the comparison after the first update.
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
    // This is a second object with equal content, not the same one passed twice, so the board has
    // to compare by value to leave the number alone. A reader polling the status can then take an
    // unchanged number as nothing new.
    board.update(aRun());
    QCOMPARE(get(server.port(), "/api/status").json().value(QStringLiteral("seq")).toInteger(),
             seq2);

    r = get(server.port(), "/api/entries");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json().value(QStringLiteral("entries")).toArray().size(), 1);
    // The snapshot holds index 0 and the reply says 1, since the JSON gives row numbers counted
    // from 1.
    QCOMPARE(r.json().value(QStringLiteral("current")).toInt(), 1);

    r = get(server.port(), "/");
    QCOMPARE(r.status, 200);
    QVERIFY(r.header("Content-Type").startsWith("text/html"));
    QVERIFY(r.header("Content-Security-Policy").contains("default-src 'none'"));
    QCOMPARE(r.body, QByteArray("<!DOCTYPE html><title>page</title>"));
}

// Pages through a log of 250 lines whose sequence numbers start at 1, so the text "line N" belongs
// to number N. A reader passes the last number it has as after, and more tells it whether to ask
// again.
void TestStatusServer::logPagesOverHttp()
{
    StatusBoard board;
    for (int i = 1; i <= 250; ++i)
        board.log().append(QDateTime::currentDateTime(), QStringLiteral("line %1").arg(i),
                           QStringLiteral("#000000"));
    // An empty page source will do here, because this test never asks for the page itself.
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));

    Reply r = get(server.port(), "/api/log");
    QCOMPARE(r.status, 200);
    QJsonArray lines = r.json().value(QStringLiteral("lines")).toArray();
    // Without a limit the page is filled up to MaxPage and starts at the oldest line. As more is
    // true below, 250 lines have to be more than one page holds: lower the line count under
    // MaxPage and the check fails.
    QCOMPARE(lines.size(), int(StatusLog::MaxPage));
    QCOMPARE(lines.first().toObject().value(QStringLiteral("seq")).toInt(), 1);
    QVERIFY(r.json().value(QStringLiteral("more")).toBool());

    r = get(server.port(), "/api/log?after=240");
    lines = r.json().value(QStringLiteral("lines")).toArray();
    // The after value is exclusive: after 240 come 241 to 250, ten lines, and with the last of
    // them delivered more turns false.
    QCOMPARE(lines.size(), 10);
    QCOMPARE(lines.first().toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("line 241"));
    QVERIFY(!r.json().value(QStringLiteral("more")).toBool());

    r = get(server.port(), "/api/log?after=100&limit=5");
    lines = r.json().value(QStringLiteral("lines")).toArray();
    QCOMPARE(lines.size(), 5);
    // Five lines after number 100 are 101 to 105, so limit counts lines and is not an upper
    // sequence number.
    QCOMPARE(lines.last().toObject().value(QStringLiteral("seq")).toInt(), 105);

    // Bad numbers are answered with 400 instead of being replaced by a default, so a mistake in a
    // reader shows up at once. A limit of 0 is refused too, as such a page could never move the
    // reader forward.
    QCOMPARE(get(server.port(), "/api/log?after=-1").status, 400);
    QCOMPARE(get(server.port(), "/api/log?after=abc").status, 400);
    QCOMPARE(get(server.port(), "/api/log?after=1&limit=0").status, 400);
    // The status tells how far the log goes, so a page knows when to ask.
    QCOMPARE(get(server.port(), "/api/status").json().value(QStringLiteral("logLast")).toInt(),
             250);
}

// Builds count entries numbered from 1 with samples S1, S2 and so on, so the name alone tells
// which row a reply holds. The state is left at its default, which the service reports as not-run.
// The current argument is an index from 0.
StatusSnapshot aLongSchedule(int count, int current)
{
    StatusSnapshot s;
    s.run = WatchRunState::Running;
    for (int i = 1; i <= count; ++i) {
        StatusEntry e;
        e.number = i;
        e.sample = QStringLiteral("S%1").arg(i);
        s.entries.append(e);
    }
    s.current = current;
    return s;
}

// Each row gives a query and the page it should bring from a schedule of 12000 entries. The offset
// counts rows to skip, so offset 1000 starts at row number 1001.
void TestStatusServer::entriesPageOverHttp_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<int>("first"); // row number of the first entry of the page, 0 for none
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("limit");
    QTest::newRow("default page") << QByteArray() << 1 << 500 << 500;
    QTest::newRow("offset and limit") << QByteArray("?offset=1000&limit=30") << 1001 << 30 << 30;
    // Skipping 11990 of 12000 rows leaves 11991 to 12000: ten entries, while the reply still names
    // the limit of 500 that was asked for.
    QTest::newRow("last page short") << QByteArray("?offset=11990&limit=500") << 11991 << 10 << 500;
    // An offset beyond the end is a valid question with an empty answer, status 200, unlike a
    // negative offset, which refusals() expects to be a 400.
    QTest::newRow("past the end") << QByteArray("?offset=20000") << 0 << 0 << 500;
    // A limit that is too large is cut down to MaxEntryPage, not refused, and the reply states the
    // limit really used so that a reader can work out its next offset.
    QTest::newRow("limit above the maximum")
        << QByteArray("?limit=100000") << 1 << int(StatusBoard::MaxEntryPage)
        << int(StatusBoard::MaxEntryPage);
}

void TestStatusServer::entriesPageOverHttp()
{
    QFETCH(QByteArray, query);
    QFETCH(int, first);
    QFETCH(int, size);
    QFETCH(int, limit);
    StatusBoard board;
    // Far more entries than one page may hold, with index 4 as the current one, which the reply
    // must show as 5.
    board.update(aLongSchedule(12000, 4));
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));

    const Reply r = get(server.port(), "/api/entries" + query);
    QCOMPARE(r.status, 200);
    const QJsonObject o = r.json();
    const QJsonArray entries = o.value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), size);
    // The page past the end has no first or last entry to look at. For the others both ends are
    // checked: in the short last page 11991 + 10 - 1 gives 12000.
    if (size > 0) {
        QCOMPARE(entries.first().toObject().value(QStringLiteral("number")).toInt(), first);
        QCOMPARE(entries.last().toObject().value(QStringLiteral("number")).toInt(),
                 first + size - 1);
        QCOMPARE(entries.first().toObject().value(QStringLiteral("sample")).toString(),
                 QStringLiteral("S%1").arg(first));
    }
    // Total, current and seq describe the whole schedule and not the page, so they are expected in
    // each row, even where the page is empty or does not contain the current entry.
    QCOMPARE(o.value(QStringLiteral("total")).toInt(), 12000);
    QCOMPARE(o.value(QStringLiteral("limit")).toInt(), limit);
    QCOMPARE(o.value(QStringLiteral("current")).toInt(), 5);
    QCOMPARE(o.value(QStringLiteral("seq")).toInteger(), qint64(board.seq()));
}

// Changes one entry deep in a long schedule and asks for the same place again. The request made
// before the change matters: if anything of that reply were kept and reused, the second one would
// show the old state or name.
void TestStatusServer::entriesPageFollowsAChangedEntry()
{
    StatusBoard board;
    StatusSnapshot s = aLongSchedule(3000, 0);
    board.update(s);
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));
    QCOMPARE(get(server.port(), "/api/entries?offset=2000&limit=1")
                 .json()
                 .value(QStringLiteral("entries"))
                 .toArray()
                 .first()
                 .toObject()
                 .value(QStringLiteral("state"))
                 .toString(),
             QStringLiteral("not-run"));

    // One entry ends, the next is measured, and one falls off the end of the schedule.
    s.entries[2000].state = WatchEntryState::EndedWell;
    s.entries[2000].sample = QStringLiteral("renamed");
    // Index 2001 is row number 2002, which is the second entry of the page asked for below. Offset
    // 2000 with limit 2 covers rows 2001 and 2002, so the page holds the changed entry and an
    // unchanged neighbour.
    s.current = 2001;
    s.entries.removeLast();
    board.update(s);
    const QJsonObject o = get(server.port(), "/api/entries?offset=2000&limit=2").json();
    const QJsonArray page = o.value(QStringLiteral("entries")).toArray();
    QCOMPARE(page.at(0).toObject().value(QStringLiteral("state")).toString(),
             QStringLiteral("ended-well"));
    QCOMPARE(page.at(0).toObject().value(QStringLiteral("sample")).toString(),
             QStringLiteral("renamed"));
    QCOMPARE(page.at(1).toObject().value(QStringLiteral("sample")).toString(),
             QStringLiteral("S2002"));
    QCOMPARE(o.value(QStringLiteral("current")).toInt(), 2002);
    // One entry of 3000 was removed, and the total has to follow even though the missing row lies
    // outside the page.
    QCOMPARE(o.value(QStringLiteral("total")).toInt(), 2999);
}

// The plan is part of what the board compares: moving a planned end or adding an action has to
// raise the number, or a reader that goes by the number would keep showing old times.
void TestStatusServer::statusPlanFollowsTheBoard()
{
    StatusBoard board;
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));
    // A fixed offset of 3600 seconds makes the expected text the same on a machine in any time
    // zone, and lets the test see that the reply keeps the +01:00.
    const QDateTime at(QDate(2026, 3, 2), QTime(14, 5), Qt::OffsetFromUTC, 3600);
    StatusSnapshot s = aRun();
    s.planned = {{1, at, at.addSecs(60)}, {2, at.addSecs(60), at.addSecs(120)}};
    board.update(s);
    // Asks the server anew on each call, so the result is always the present reply. The argument
    // is an index from 0 into the planned entries: planEnd(1) reads the second one.
    const auto planEnd = [&](int i) {
        return get(server.port(), "/api/status")
            .json()
            .value(QStringLiteral("plan"))
            .toObject()
            .value(QStringLiteral("entries"))
            .toArray()
            .at(i)
            .toObject()
            .value(QStringLiteral("end"))
            .toString();
    };
    // The second entry ends 120 seconds after 14:05, which is 14:07.
    QCOMPARE(planEnd(1), QStringLiteral("2026-03-02T14:07:00+01:00"));
    const quint64 seq = board.seq();
    board.update(s);
    QCOMPARE(board.seq(), seq);

    // The plan alone moves: the reply and its number follow.
    s.planned[1].end = at.addSecs(300);
    board.update(s);
    QVERIFY(board.seq() > seq);
    // With 300 seconds in place of 120 the end moves from 14:07 to 14:10.
    QCOMPARE(planEnd(1), QStringLiteral("2026-03-02T14:10:00+01:00"));
    s.actionsAhead = {{true, 2, QStringLiteral("CuO B"), QStringLiteral("IC gases"), at}};
    const quint64 seq2 = board.seq();
    board.update(s);
    QVERIFY(board.seq() > seq2);
    QCOMPARE(get(server.port(), "/api/status")
                 .json()
                 .value(QStringLiteral("plan"))
                 .toObject()
                 .value(QStringLiteral("actions"))
                 .toArray()
                 .size(),
             1);
}

// Rows that start() must turn down, each with a part of the reason it has to give. The plain
// literals fit the QString columns because Qt Test stores them as QString, while the token column
// needs an explicit QByteArray.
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
    // The token in this row is long enough, so the host name in place of an IP address is the only
    // ground left for refusal.
    QTest::newRow("not an address") << "beamline-pc" << Token << "is not an IP address";
}

// A refused start has to leave the server as it was: not listening, port 0, with the reason
// written to the string passed in. Only a part of the reason is compared, so its wording can
// change around that part.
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

    // Loopback without a token is allowed, so nothing but the port text can be wrong here. Text
    // that merely begins with digits, such as 80x, must not be read as port 80.
    StatusServiceSettings badPort = settings();
    badPort.portText = QStringLiteral("80x");
    QVERIFY(!server.start(badPort, &reason));
    QVERIFY(reason.contains(QStringLiteral("not a port number")));
}

// Each row holds a target, extra header lines that end in their own line break, and the status
// expected from a server whose token is set.
void TestStatusServer::tokenIsNeededWhenSet_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<int>("status");
    QTest::newRow("none") << QByteArray("/api/status") << QByteArray() << 401;
    QTest::newRow("bearer") << QByteArray("/api/status")
                            << QByteArray("Authorization: Bearer " + Token + "\r\n") << 200;
    // Header names and the scheme word are matched without regard to case, as HTTP defines them.
    // The token itself is not changed in this row.
    QTest::newRow("bearer, any case")
        << QByteArray("/api/status") << QByteArray("authorization: bearer " + Token + "\r\n")
        << 200;
    QTest::newRow("query") << QByteArray("/api/status?token=" + Token) << QByteArray() << 200;
    QTest::newRow("page by query") << QByteArray("/?token=" + Token) << QByteArray() << 200;
    QTest::newRow("wrong bearer") << QByteArray("/api/status")
                                  << QByteArray("Authorization: Bearer nope\r\n") << 401;
    // The first 22 of the 23 bytes, and in the next row all 23 with one more: a comparison that
    // stopped at the shorter of the two would let one of them through.
    QTest::newRow("prefix of the token")
        << QByteArray("/api/log?token=" + Token.left(Token.size() - 1)) << QByteArray() << 401;
    QTest::newRow("token plus more")
        << QByteArray("/api/entries?token=" + Token + "x") << QByteArray() << 401;
    QTest::newRow("empty") << QByteArray("/api/status?token=") << QByteArray() << 401;
    // The page holds no data and asks for the token itself: served without it.
    QTest::newRow("page without the token") << QByteArray("/") << QByteArray() << 200;
    QTest::newRow("page, wrong token") << QByteArray("/?token=nope") << QByteArray() << 200;
    // The right token under another scheme is still refused, so the scheme has to be checked and
    // not just the text after it.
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
    // HTTP requires a 401 to name the way to authenticate, and the scheme named is the one the
    // service takes.
    if (status == 401)
        QCOMPARE(r.header("WWW-Authenticate"), QByteArray("Bearer"));
    // Checked for each row, including those that sent the token in the target, so neither an
    // echoed path nor an error text may carry it back.
    QVERIFY(!r.head.contains(Token) && !r.body.contains(Token));
}

// Whole requests as raw bytes, since several of them could not be made with a helper that builds
// proper GET requests.
void TestStatusServer::refusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    // Begins with the space after the target and stops after the line break of the last header. A
    // row can therefore add more headers, and has to add the empty line that ends them itself.
    const QByteArray end = " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    QTest::newRow("unknown path") << QByteArray("GET /api/start" + end + "\r\n") << 404;
    QTest::newRow("no file from disk") << QByteArray("GET /../../etc/passwd" + end + "\r\n") << 404;
    QTest::newRow("index by name") << QByteArray("GET /index.html" + end + "\r\n") << 404;
    QTest::newRow("POST") << QByteArray("POST /api/status" + end + "Content-Length: 5\r\n\r\nStart")
                          << 405;
    QTest::newRow("PUT") << QByteArray("PUT /api/entries" + end + "Content-Length: 0\r\n\r\n")
                         << 405;
    QTest::newRow("entries offset not a number")
        << QByteArray("GET /api/entries?offset=x" + end + "\r\n") << 400;
    QTest::newRow("entries negative offset")
        << QByteArray("GET /api/entries?offset=-1" + end + "\r\n") << 400;
    QTest::newRow("entries limit 0")
        << QByteArray("GET /api/entries?limit=0" + end + "\r\n") << 400;
    QTest::newRow("entries limit not a number")
        << QByteArray("GET /api/entries?limit=9x" + end + "\r\n") << 400;
    QTest::newRow("DELETE") << QByteArray("DELETE /" + end + "\r\n") << 405;
    QTest::newRow("HEAD") << QByteArray("HEAD /api/status" + end + "\r\n") << 405;
    // The 4000 digits sit in the request line, which has a limit and a status of its own: 414,
    // where too many or too long headers give 431.
    QTest::newRow("long request line")
        << QByteArray("GET /api/log?after=" + QByteArray(4000, '1') + end + "\r\n") << 414;
    QTest::newRow("oversize headers")
        << QByteArray("GET /api/status" + end + "X-Filler: " + QByteArray(9000, 'a') + "\r\n\r\n")
        << 431;
    // Each header is only 8 bytes, but 2000 of them make 16000, so the limit has to count the
    // headers together and not one line at a time.
    QTest::newRow("many small headers")
        << QByteArray("GET /api/status" + end + QByteArray("X-A: b\r\n").repeated(2000) + "\r\n")
        << 431;
    // A small POST gets 405 above, while this one gets 431: the size decides before the method
    // does.
    QTest::newRow("oversize body")
        << QByteArray("POST /api/status" + end + "Content-Length: 20000\r\n\r\n" +
                      QByteArray(20000, 'x'))
        << 431;
}

// Sends one bad request, checks the refusal and then asks the same server a good question. HTTP
// requires a 405 to list the allowed methods, hence the check of Allow.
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

// Fills each place, then the single waiting slot, and follows what happens to one connection more.
// The steps build on each other, since the counts at each stage are what the one before it left.
void TestStatusServer::tooManyClientsAreTurnedAway()
{
    StatusBoard board;
    StatusServer server(&board, {});
    StatusServiceSettings s = settings();
    s.limits.maxWaiting = 1;
    s.limits.firstRequestMs = 60000; // the silent ones keep their places through the test
    QString why;
    QVERIFY2(server.start(s, &why), qPrintable(why));
    // Read from the running guard instead of written here, so the test still fits if the default
    // number of places changes.
    const int most = server.guard()->limits().maxClients;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // Opens one connection more than there are places. Waiting for the count after each of the
    // first ones makes sure they are all seated, so that the last one, idle.back(), is the one
    // left waiting.
    for (int i = 0; i <= most; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
        if (i < most)
            QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), i + 1, ReplyMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->waitingConnections(), 1, ReplyMs);
    // Every place is taken and as many wait as may: the next one is turned away at once.
    QSignalSpy refused(server.guard(), &RequestGuard::refused);
    Reply r = get(server.port(), "/api/status");
    QCOMPARE(r.status, 503);
    QCOMPARE(refused.size(), 1);
    // The first argument of the signal is the status sent, so the refusal is reported to listeners
    // as well as to the client.
    QCOMPARE(refused.at(0).at(0).toInt(), 503);
    // One leaves: the one that waited takes its place, and the next one waits and is served
    // when another leaves.
    idle.front()->disconnectFromHost();
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->waitingConnections(), 0, ReplyMs);
    // One left and the count is still full, so the connection that waited has moved into the free
    // place and was not just dropped.
    QCOMPARE(server.guard()->openConnections(), most);
    QTcpSocket later;
    later.connectToHost(QHostAddress::LocalHost, server.port());
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->waitingConnections(), 1, ReplyMs);
    // This is the connection that had waited before and now holds a place; closing it makes room
    // for the later one.
    idle.back()->disconnectFromHost();
    later.write("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray data;
    Reply answer;
    // A reply can arrive in pieces. On each try the comma expression first appends what has come
    // in and then lets complete() decide, until the reply is whole or the time is up.
    QTRY_VERIFY_WITH_TIMEOUT((data += later.readAll(), complete(data, answer)), ReplyMs);
    QCOMPARE(answer.status, 200);
}

void TestStatusServer::onlyNamesOfThisServiceAreAnswered_data()
{
    QTest::addColumn<QByteArray>("host"); // PORT stands for the service's port
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("status");
    QTest::newRow("address and port") << QByteArray("127.0.0.1:PORT") << QByteArray() << 200;
    QTest::newRow("localhost") << QByteArray("localhost:PORT") << QByteArray() << 200;
    QTest::newRow("any case") << QByteArray("LocalHost:PORT") << QByteArray() << 200;
    QTest::newRow("IPv6 loopback") << QByteArray("[::1]:PORT") << QByteArray() << 200;
    QTest::newRow("no port") << QByteArray("127.0.0.1") << QByteArray() << 200;
    QTest::newRow("configured name") << QByteArray("viewer.example:PORT") << QByteArray() << 200;
    QTest::newRow("another site's name")
        << QByteArray("rebound.example:PORT") << QByteArray() << 421;
    QTest::newRow("loopback as a prefix")
        << QByteArray("127.0.0.1.rebound.example:PORT") << QByteArray() << 421;
    QTest::newRow("localhost as a prefix")
        << QByteArray("localhost.rebound.example:PORT") << QByteArray() << 421;
    QTest::newRow("another port") << QByteArray("127.0.0.1:1") << QByteArray() << 421;
    QTest::newRow("port not a number") << QByteArray("127.0.0.1:x") << QByteArray() << 421;
    // Read from the left this looks like the right address and port, but what comes after the @
    // would be the host, so the whole value is refused.
    QTest::newRow("user part") << QByteArray("127.0.0.1:PORT@rebound.example") << QByteArray()
                               << 421;
    QTest::newRow("unclosed bracket") << QByteArray("[::1:PORT") << QByteArray() << 421;
    QTest::newRow("empty") << QByteArray("") << QByteArray() << 421;
    // A dash stands for sending no Host line at all, which differs from the row before, where the
    // line is there with nothing in it.
    QTest::newRow("none") << QByteArray("-") << QByteArray() << 421;
    // A correct token does not make up for a wrong name, so both checks have to pass.
    QTest::newRow("another name, with the token")
        << QByteArray("rebound.example:PORT") << Token << 421;
}

void TestStatusServer::onlyNamesOfThisServiceAreAnswered()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, token);
    QFETCH(int, status);
    StatusBoard board;
    board.update(aRun());
    board.log().append(QDateTime::currentDateTime(), QStringLiteral("a line"),
                       QStringLiteral("#000000"));
    StatusServer server(&board, [] { return QByteArrayLiteral("<!DOCTYPE html>page"); });
    StatusServiceSettings s = settings(token);
    s.hosts = {QStringLiteral("viewer.example")};
    QString why;
    QVERIFY2(server.start(s, &why), qPrintable(why));
    // The port is known only after start(), so the placeholder is filled in here. QFETCH gives a
    // local copy, and the table row stays as it was.
    host.replace("PORT", QByteArray::number(server.port()));
    const QByteArray hostLine = host == "-" ? QByteArray() : "Host: " + host + "\r\n";
    const QByteArray auth =
        token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n";
    // All the paths are tried with each name, the page too, although the page needs no token. The
    // loop variable is a QByteArray so that the literals can be joined with + below.
    for (const QByteArray path : {"/api/entries", "/api/status", "/api/log", "/"}) {
        const Reply r = exchange(server.port(), "GET " + path + " HTTP/1.1\r\n" + hostLine + auth +
                                                    "Connection: close\r\n\r\n");
        QCOMPARE(r.status, status);
        if (status != 200) {
            // Nothing of the run, not even the page.
            QVERIFY(!r.body.contains("CuO") && !r.body.contains("a line") &&
                    !r.body.contains("page") && !r.body.startsWith('{'));
            QCOMPARE(r.header("Connection"), QByteArray("close"));
        }
    }
}

// Takes the settings from the configuration store instead of settings(), then checks that the
// names read there are both announced and accepted.
void TestStatusServer::hostsFromTheConfiguration()
{
    ConfigStore config;
    config.set(QStringLiteral("STATUS_HTTP_PORT"), QStringLiteral("0"), QStringLiteral(" 0"));
    // The second argument holds only the first name with its comma, the third the whole line. As
    // three hosts are expected below, the list has to come from the third, split at commas and at
    // runs of spaces.
    config.set(QStringLiteral("STATUS_HTTP_HOSTS"), QStringLiteral("beamline-pc,"),
               QStringLiteral(" beamline-pc, status.example  10.1.2.3"));
    const StatusServiceSettings s = StatusServiceSettings::fromConfig(config);
    QCOMPARE(s.hosts, QStringList({QStringLiteral("beamline-pc"), QStringLiteral("status.example"),
                                   QStringLiteral("10.1.2.3")}));
    StatusBoard board;
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(s, &why), qPrintable(why));
    // The page is named as it can be opened: its own address first, then the names given.
    const QString port = QString::number(server.port());
    QCOMPARE(server.pageAddresses(),
             QStringList({QStringLiteral("http://127.0.0.1:%1/").arg(port),
                          QStringLiteral("http://beamline-pc:%1/").arg(port),
                          QStringLiteral("http://status.example:%1/").arg(port),
                          QStringLiteral("http://10.1.2.3:%1/").arg(port)}));
    QCOMPARE(get(server.port(), "/api/status", "X-Unused: 1\r\n").status, 200);
    // A name from the configuration is accepted in the Host header, so the addresses listed above
    // do lead to an answer.
    QCOMPARE(exchange(server.port(), "GET /api/status HTTP/1.1\r\nHost: beamline-pc:" +
                                         port.toLatin1() + "\r\nConnection: close\r\n\r\n")
                 .status,
             200);
}

// HTTP/1.1 keeps a connection open unless told to close, HTTP/1.0 closes it unless told to keep
// it. The Connection header is a list whose words ignore case, so "TE, Close" has to count as a
// wish to close.
void TestStatusServer::closesWhenAsked_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("closes");
    QTest::newRow("HTTP/1.1") << QByteArray("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                              << false;
    QTest::newRow("Connection: close")
        << QByteArray("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        << true;
    QTest::newRow("Connection: Close, with another option")
        << QByteArray(
               "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: TE, Close\r\n\r\n")
        << true;
    QTest::newRow("HTTP/1.0") << QByteArray("GET /api/status HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n")
                              << true;
    QTest::newRow("HTTP/1.0, keep-alive")
        << QByteArray(
               "GET /api/status HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n")
        << false;
    QTest::newRow("not found, close")
        << QByteArray("GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        << true;
}

// Both sides are checked after a close: the socket of the client ends up unconnected and the
// server gives the place back. Where the connection stays, a second request on the same socket
// proves it.
void TestStatusServer::closesWhenAsked()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, closes);
    StatusBoard board;
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(), &why), qPrintable(why));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(ReplyMs));
    socket.write(request);
    QByteArray data;
    Reply r;
    QTRY_VERIFY_WITH_TIMEOUT((data += socket.readAll(), complete(data, r)), ReplyMs);
    QVERIFY(r.status == 200 || r.status == 404);
    if (closes) {
        QCOMPARE(r.header("Connection"), QByteArray("close"));
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, ReplyMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), 0, ReplyMs);
    } else {
        QVERIFY(r.header("Connection").isEmpty());
        // The same connection answers again.
        socket.write("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        // The first reply has to go, or complete() would find it again at the start of the data
        // and the second answer would never be looked at.
        data.clear();
        QTRY_VERIFY_WITH_TIMEOUT((data += socket.readAll(), complete(data, r)), ReplyMs);
        QCOMPARE(r.status, 200);
        QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
    }
}

// The request is HTTP/1.1 and does not ask to close, so by the rules of closesWhenAsked() it could
// stay open. A refusal for want of the token closes it all the same, which frees the place for a
// reader that has the token.
void TestStatusServer::refusedReadersDoNotKeepTheirPlace()
{
    StatusBoard board;
    StatusServer server(&board, {});
    QString why;
    QVERIFY2(server.start(settings(Token), &why), qPrintable(why));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(ReplyMs));
    // Kept alive as far as the client is concerned, but without the token.
    socket.write("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray data;
    Reply r;
    QTRY_VERIFY_WITH_TIMEOUT((data += socket.readAll(), complete(data, r)), ReplyMs);
    QCOMPARE(r.status, 401);
    QCOMPARE(r.header("Connection"), QByteArray("close"));
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, ReplyMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), 0, ReplyMs);
}

void TestStatusServer::placesGoToThoseWhoAsk_data()
{
    QTest::addColumn<bool>("served"); // the places are taken by readers between two requests
    QTest::newRow("silent connections") << false;
    QTest::newRow("kept-alive readers") << true;
}

// Takes up all the places and then expects one more reader to be served. Silent holders lose
// theirs when the short time for a first request runs out; holders that were served before give
// way by age, the longest idle first.
void TestStatusServer::placesGoToThoseWhoAsk()
{
    QFETCH(bool, served);
    StatusBoard board;
    StatusServer server(&board, {});
    StatusServiceSettings s = settings(Token);
    // Silent connections keep their place a tenth of a second; readers far longer.
    s.limits.firstRequestMs = 100;
    QString why;
    QVERIFY2(server.start(s, &why), qPrintable(why));
    const int most = server.guard()->limits().maxClients;
    std::vector<std::unique_ptr<QTcpSocket>> holders;
    for (int i = 0; i < most; ++i) {
        holders.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket &h = *holders.back();
        h.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(h.waitForConnected(ReplyMs));
        if (served) {
            // No wish to close is sent, so the connection stays open after its answer and holds
            // its place as an idle reader.
            h.write("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                    Token + "\r\n\r\n");
            QByteArray data;
            Reply r;
            QTRY_VERIFY_WITH_TIMEOUT((data += h.readAll(), complete(data, r)), ReplyMs);
            QCOMPARE(r.status, 200);
        }
    }
    // Checked only for the readers: silent connections may already have run out of their 100 ms by
    // now, so their count cannot be relied on.
    if (served)
        QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), most, ReplyMs);
    // One more reader is answered: a silent one or the longest idle reader made room.
    const Reply r = get(server.port(), "/api/status", "Authorization: Bearer " + Token + "\r\n");
    QCOMPARE(r.status, 200);
    if (served) {
        QTRY_COMPARE_WITH_TIMEOUT(holders.front()->state(), QAbstractSocket::UnconnectedState,
                                  ReplyMs);
        // The front holder was answered first and so has been idle longest. The others have to be
        // still connected, which shows that just one was given up for the newcomer.
        for (size_t i = 1; i < holders.size(); ++i)
            QCOMPARE(holders.at(i)->state(), QAbstractSocket::ConnectedState);
    }
}

// Fills the places plus one waiting connection, then destroys the server while the client sockets
// live on. The server is held by a pointer so that it can go in the middle of the test, before its
// board.
void TestStatusServer::waitingConnectionsCloseWithTheService()
{
    StatusBoard board;
    auto server = std::make_unique<StatusServer>(&board, StatusServer::PageSource());
    StatusServiceSettings s = settings();
    // Long enough that no connection is dropped for its silence, so a close seen at the end can
    // only come from the server going away.
    s.limits.firstRequestMs = 60000;
    QString why;
    QVERIFY2(server->start(s, &why), qPrintable(why));
    const int most = server->guard()->limits().maxClients;
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i <= most; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, server->port());
        if (i < most)
            QTRY_COMPARE_WITH_TIMEOUT(server->guard()->openConnections(), i + 1, ReplyMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->guard()->waitingConnections(), 1, ReplyMs);
    server.reset();
    // The one that waited is closed too, not left open with no one to answer it.
    QTRY_COMPARE_WITH_TIMEOUT(held.back()->state(), QAbstractSocket::UnconnectedState, ReplyMs);
}

// Covers two ways of holding a place without using it: a request that stops halfway and a
// connection that says nothing. Both limits are cut to a fraction of a second, so that the drops
// come soon.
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
    // The connection has to be seen as open first, otherwise a count of 0 further down would prove
    // nothing.
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), 1, ReplyMs);
    QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, ReplyMs);
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), 0, ReplyMs);
    QCOMPARE(get(server.port(), "/api/status").status, 200);
}

// Tests the comparison on its own, without a server: equal tokens match, while a longer or an
// empty one does not.
void TestStatusServer::tokensCompare()
{
    QVERIFY(StatusServer::sameToken(Token, Token));
    QVERIFY(!StatusServer::sameToken(Token, Token + "x"));
    QVERIFY(!StatusServer::sameToken(Token, QByteArray()));
    // Two empty tokens are equal as text but must not match, so a token that was never set cannot
    // be met by sending none.
    QVERIFY(!StatusServer::sameToken(QByteArray(), QByteArray()));
    // Same length, and only the last byte differs, f against g, so a comparison that looks at the
    // length or at a leading part alone would fail here.
    QByteArray flipped = Token;
    flipped[flipped.size() - 1] = 'g';
    QVERIFY(!StatusServer::sameToken(Token, flipped));
}

// The guiless main sets up a QCoreApplication, which gives sockets and timers their event loop
// without needing a display. The moc file is included below because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStatusServer)
#include "tst_statusserver.moc"
