#pragma once
// A bare HTTP client on 127.0.0.1 for the tests: sends the bytes it is given and reads until
// the server closes or the reply is complete. It waits in the event loop, so a server in the
// test process goes on answering; every wait is bounded.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace watchtest
{

constexpr int ReplyMs = 10000;

struct Reply {
    int status = 0; // 0: no reply
    QByteArray head;
    QByteArray body;
    bool closed = false;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : head.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return QByteArray();
    }
};

inline bool complete(const QByteArray &data, Reply &r)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    r.head = data.left(end);
    const QList<QByteArray> first = r.head.left(r.head.indexOf('\r')).split(' ');
    r.status = first.size() > 1 ? first.at(1).toInt() : 0;
    const QByteArray length = r.header("Content-Length");
    r.body = data.mid(end + 4);
    return !length.isEmpty() && r.body.size() >= length.toLongLong();
}

// Sends `raw` on a new connection and reads the reply.
inline Reply exchange(quint16 port, const QByteArray &raw, int ms = ReplyMs)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    QElapsedTimer clock;
    clock.start();
    while (s.state() != QAbstractSocket::ConnectedState && clock.elapsed() < ms)
        QTest::qWait(5);
    s.write(raw);
    QByteArray data;
    Reply r;
    while (clock.elapsed() < ms) {
        data += s.readAll();
        if (complete(data, r))
            return r;
        if (s.state() == QAbstractSocket::UnconnectedState) {
            data += s.readAll();
            complete(data, r);
            r.closed = true;
            return r;
        }
        QTest::qWait(5);
    }
    complete(data, r);
    return r;
}

inline Reply get(quint16 port, const QByteArray &target,
                 const QByteArray &extraHeaders = QByteArray())
{
    return exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders +
                              "Connection: close\r\n\r\n");
}

} // namespace watchtest
