#include "watch/requestguard.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace
{
constexpr int CloseGraceMs = 1000;
constexpr int DrainMs = 100;

// Sends the refusal and closes, reading away what the client still sends meanwhile: closing
// with unread data would reset the connection and could lose the refusal on its way.
void refuseConnection(QTcpSocket *socket, int status)
{
    socket->readAll();
    QObject::connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    socket->write(RequestGuard::refusal(status));
    QTimer::singleShot(DrainMs, socket, [socket] {
        socket->readAll();
        socket->disconnectFromHost();
    });
    QTimer::singleShot(CloseGraceMs, socket, &QAbstractSocket::abort);
}
} // namespace

// Watches one connection; lives as a child of its socket. Its slots run before the HTTP
// server's, which connects to the socket only after it has been handed over.
class SocketWatch : public QObject
{
public:
    SocketWatch(QTcpSocket *socket, RequestGuard *guard)
        : QObject(socket), m_socket(socket), m_guard(guard), m_limits(guard->limits())
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(m_limits.idleTimeoutMs);
        m_head.setSingleShot(true);
        m_head.setInterval(m_limits.requestTimeoutMs);
        // Until one of its requests was served, a connection holds its place only briefly.
        m_first.setSingleShot(true);
        m_first.setInterval(m_limits.firstRequestMs);
        connect(&m_idle, &QTimer::timeout, socket, &QAbstractSocket::abort);
        connect(&m_head, &QTimer::timeout, this, [this] { refuse(408); });
        connect(&m_first, &QTimer::timeout, this, [this] {
            if (m_received > 0)
                refuse(408);
            else
                m_socket->abort();
        });
        connect(socket, &QIODevice::readyRead, this, &SocketWatch::noticeData);
        connect(socket, &QIODevice::bytesWritten, this, &SocketWatch::noticeReply);
        m_first.start();
        m_lastReply = guard->m_replies++;
    }
    void noteServed()
    {
        m_served = true;
        m_first.stop();
    }
    bool http10() const { return m_http10; }
    // Kept alive between requests, with nothing of a reply left to send.
    bool isIdle() const
    {
        return m_served && !m_refused && m_received == 0 && m_socket->bytesToWrite() == 0 &&
               m_socket->state() == QAbstractSocket::ConnectedState;
    }
    // Goes up with every reply the guard sees: the lowest is the one idle the longest.
    quint64 lastReply() const { return m_lastReply; }
    void makeRoom() { m_socket->disconnectFromHost(); }

    void noticeData()
    {
        if (m_refused) {
            m_socket->readAll();
            return;
        }
        m_idle.start();
        const qint64 n = m_socket->bytesAvailable();
        if (n <= 0)
            return;
        if (m_received == 0)
            m_head.start();
        if (!m_lineDone) {
            // The request line may still grow by `room` bytes before its line break.
            const qint64 room = std::max<qint64>(0, m_limits.maxRequestLineBytes - m_received);
            const QByteArray seen = m_socket->peek(std::min<qint64>(n, room + 1));
            const qsizetype nl = seen.indexOf('\n');
            if (nl >= 0 && nl <= room) {
                m_lineDone = true;
                m_http10 = seen.left(nl).trimmed().endsWith("HTTP/1.0");
            } else if (n > room) {
                refuse(414);
                return;
            }
        }
        m_received += n;
        if (m_received > m_limits.maxRequestBytes)
            refuse(431);
    }

private:
    void noticeReply()
    {
        if (m_refused)
            return;
        m_received = 0;
        m_lineDone = false;
        m_head.stop();
        m_idle.start();
        if (m_guard)
            m_lastReply = m_guard->m_replies++;
        // Someone waits for a place: a connection that has just been answered gives up its own.
        if (m_guard && m_guard->hasWaiting() && isIdle())
            makeRoom();
    }

    void refuse(int status)
    {
        m_refused = true;
        m_head.stop();
        m_idle.stop();
        m_first.stop();
        refuseConnection(m_socket, status); // nothing of it reaches the HTTP server
        if (m_guard)
            emit m_guard->refused(status);
    }

    QTcpSocket *m_socket;
    QPointer<RequestGuard> m_guard;
    RequestLimits m_limits;
    QTimer m_idle;
    QTimer m_head;
    QTimer m_first;
    quint64 m_lastReply = 0;
    qint64 m_received = 0;
    bool m_lineDone = false;
    bool m_refused = false;
    bool m_served = false;
    bool m_http10 = false;
};

RequestGuard::RequestGuard(const RequestLimits &limits, QObject *parent)
    : QTcpServer(parent), m_limits(limits)
{
    m_overdue.setInterval(std::max(10, m_limits.requestTimeoutMs / 10));
    connect(&m_overdue, &QTimer::timeout, this, &RequestGuard::dropOverdue);
}

RequestGuard::~RequestGuard()
{
    while (!m_waiting.isEmpty()) {
        QTcpSocket socket;
        if (socket.setSocketDescriptor(m_waiting.dequeue().handle))
            socket.abort();
    }
}

QByteArray RequestGuard::refusal(int status)
{
    const char *reason = "Bad Request";
    switch (status) {
    case 408:
        reason = "Request Timeout";
        break;
    case 414:
        reason = "URI Too Long";
        break;
    case 431:
        reason = "Request Header Fields Too Large";
        break;
    case 503:
        reason = "Service Unavailable";
        break;
    default:
        break;
    }
    return QByteArray("HTTP/1.1 ") + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void RequestGuard::noteServed(QTcpSocket *socket)
{
    if (SocketWatch *watch = m_watches.value(socket))
        watch->noteServed();
}

bool RequestGuard::isHttp10(QTcpSocket *socket) const
{
    const SocketWatch *watch = m_watches.value(socket);
    return watch && watch->http10();
}

void RequestGuard::incomingConnection(qintptr handle)
{
    if (m_open < m_limits.maxClients && m_waiting.isEmpty()) {
        admit(handle);
        return;
    }
    if (m_waiting.size() >= m_limits.maxWaiting) {
        auto *socket = new QTcpSocket(this);
        if (socket->setSocketDescriptor(handle)) {
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            refuseConnection(socket, 503);
            emit refused(503);
        } else {
            socket->deleteLater();
        }
        return;
    }
    // Not read until it has a place; the system holds what it sends meanwhile.
    m_waiting.enqueue({handle, {}});
    m_waiting.last().since.start();
    if (!m_overdue.isActive())
        m_overdue.start();
    makeRoom();
}

void RequestGuard::setTls(const QSslConfiguration &tls)
{
    m_tls = true;
    m_tlsConfig = tls;
}

void RequestGuard::admit(qintptr handle)
{
    QTcpSocket *socket = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    ++m_open;
    connect(socket, &QObject::destroyed, this, [this, socket] {
        m_watches.remove(socket);
        --m_open;
        admitWaiting();
    });
    m_watches.insert(socket, new SocketWatch(socket, this));
    if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        // A client that does not speak TLS, or fails its handshake, is closed; one that is
        // silent keeps its place no longer than any new connection.
        tls->setSslConfiguration(m_tlsConfig);
        connect(tls, &QSslSocket::encrypted, this, [this, tls] { addPendingConnection(tls); });
        connect(tls, &QSslSocket::sslErrors, tls, &QAbstractSocket::abort);
        connect(tls, &QAbstractSocket::errorOccurred, tls, [tls] {
            if (!tls->isEncrypted())
                tls->abort();
        });
        tls->startServerEncryption();
        return;
    }
    addPendingConnection(socket);
}

void RequestGuard::admitWaiting()
{
    dropOverdue();
    while (m_open < m_limits.maxClients && !m_waiting.isEmpty())
        admit(m_waiting.dequeue().handle);
    if (m_waiting.isEmpty())
        m_overdue.stop();
}

void RequestGuard::dropOverdue()
{
    while (!m_waiting.isEmpty() && m_waiting.head().since.hasExpired(m_limits.requestTimeoutMs)) {
        auto *socket = new QTcpSocket(this);
        if (socket->setSocketDescriptor(m_waiting.dequeue().handle)) {
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            refuseConnection(socket, 503);
            emit refused(503);
        } else {
            socket->deleteLater();
        }
    }
    if (m_waiting.isEmpty())
        m_overdue.stop();
}

bool RequestGuard::makeRoom()
{
    SocketWatch *longest = nullptr;
    for (SocketWatch *watch : std::as_const(m_watches))
        if (watch->isIdle() && (!longest || watch->lastReply() < longest->lastReply()))
            longest = watch;
    if (!longest)
        return false;
    longest->makeRoom();
    return true;
}
