#pragma once
// A byte-level stand-in for the message server, for the client's fault tests: it takes
// one connection on 127.0.0.1 (port picked by the system), sends the challenge "0"
// (unless told not to), accepts whatever key line comes back and then sends exactly
// what the test writes.
#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class FakeServer : public QObject
{
public:
    explicit FakeServer(bool sendChallenge = true) : m_sendChallenge(sendChallenge)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_peer = m_server.nextPendingConnection();
            m_peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            connect(m_peer, &QTcpSocket::readyRead, this, [this] { onRead(); });
            connect(m_peer, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
                m_sent += n;
                pumpMore();
            });
            connect(m_peer, &QTcpSocket::disconnected, this, [this] { m_peerGone = true; });
            if (m_sendChallenge)
                m_peer->write("0\n");
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QTcpSocket *peer() const { return m_peer; }
    // True once the client's key line came and the acceptance went out.
    bool accepted() const { return m_accepted; }
    bool peerConnected() const
    {
        return m_peer && m_peer->state() == QAbstractSocket::ConnectedState;
    }
    bool peerGone() const { return m_peerGone; }
    QByteArray received() const { return m_received; }
    // Bytes the system has taken from us so far (challenge and acceptance included).
    qint64 bytesSent() const { return m_sent; }

    // Sends `total` bytes of `fill`, never a line end, keeping at most a few chunks in our own
    // buffer, until all went out or the client closed the connection.
    void pumpWithoutLineEnd(qint64 total, char fill = 'x')
    {
        m_pumpLeft = total;
        m_chunk = QByteArray(1 << 20, fill);
        pumpMore();
    }
    qint64 pumpLeft() const { return m_pumpLeft; }

private:
    void onRead()
    {
        m_received += m_peer->readAll();
        if (!m_accepted && m_received.contains('\n')) {
            const QByteArray node = m_received.left(m_received.indexOf(' '));
            m_peer->write("System>" + node + " Ok:\n");
            m_accepted = true;
        }
    }

    void pumpMore()
    {
        while (m_pumpLeft > 0 && peerConnected() && m_peer->bytesToWrite() < 2 * m_chunk.size()) {
            const qint64 n = qMin<qint64>(m_pumpLeft, m_chunk.size());
            m_peer->write(m_chunk.constData(), n);
            m_pumpLeft -= n;
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_peer;
    QByteArray m_received;
    QByteArray m_chunk;
    qint64 m_pumpLeft = 0;
    qint64 m_sent = 0;
    bool m_sendChallenge = true;
    bool m_accepted = false;
    bool m_peerGone = false;
};
