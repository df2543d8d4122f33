#include "watch/requestguard.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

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
        connect(&m_idle, &QTimer::timeout, socket, &QAbstractSocket::abort);
        connect(&m_head, &QTimer::timeout, this, [this] { refuse(408); });
        connect(socket, &QIODevice::readyRead, this, &SocketWatch::noticeData);
        connect(socket, &QIODevice::bytesWritten, this, &SocketWatch::noticeReply);
        m_idle.start();
    }

private:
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
            } else if (n > room) {
                refuse(414);
                return;
            }
        }
        m_received += n;
        if (m_received > m_limits.maxRequestBytes)
            refuse(431);
    }

    void noticeReply()
    {
        if (m_refused)
            return;
        m_received = 0;
        m_lineDone = false;
        m_head.stop();
        m_idle.start();
    }

    void refuse(int status)
    {
        m_refused = true;
        m_head.stop();
        m_idle.stop();
        refuseConnection(m_socket, status); // nothing of it reaches the HTTP server
        if (m_guard)
            emit m_guard->refused(status);
    }

    QTcpSocket *m_socket;
    QPointer<RequestGuard> m_guard;
    RequestLimits m_limits;
    QTimer m_idle;
    QTimer m_head;
    qint64 m_received = 0;
    bool m_lineDone = false;
    bool m_refused = false;
};
} // namespace

RequestGuard::RequestGuard(const RequestLimits &limits, QObject *parent)
    : QTcpServer(parent), m_limits(limits)
{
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

void RequestGuard::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    if (m_open >= m_limits.maxClients) {
        refuseConnection(socket, 503);
        emit refused(503);
        return;
    }
    ++m_open;
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    new SocketWatch(socket, this);
    addPendingConnection(socket);
}
