#pragma once
// The listening socket of the status service. It guards what the HTTP server in front of it
// does not bound: the number of clients at once, the size of a request's line and head, and
// how long a client may take to send one. A refused client gets a short reply and is closed.
// Places go to those who read: a new connection holds one only until its first request is
// answered or refused, and when every place is taken, a kept-alive connection with nothing
// to do makes room for one that waits.
#include <QElapsedTimer>
#include <QHash>
#include <QQueue>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTimer>

struct RequestLimits {
    int maxClients = 8;
    int maxWaiting = 32; // connections waiting for a place; more are turned away at once
    int maxRequestLineBytes = 2048;
    int maxRequestBytes = 8192;   // request line, headers and any body together
    int requestTimeoutMs = 10000; // from its first byte to its reply; also the longest wait
    int firstRequestMs = 3000;    // a new connection, until one of its requests was served
    int idleTimeoutMs = 30000;    // a kept-alive connection with nothing to do
};

class RequestGuard : public QTcpServer
{
    Q_OBJECT
public:
    explicit RequestGuard(const RequestLimits &limits, QObject *parent = nullptr);
    // Closes the connections still waiting for a place.
    ~RequestGuard() override;

    int openConnections() const { return m_open; }
    int waitingConnections() const { return int(m_waiting.size()); }
    const RequestLimits &limits() const { return m_limits; }
    // From now on every connection speaks TLS with this configuration (its certificate and
    // key); a client is handed to the HTTP server once its handshake is done.
    void setTls(const QSslConfiguration &tls);
    bool usesTls() const { return m_tls; }

    // The request just answered on `socket` came from someone allowed to read: the
    // connection may stay open for the next one, up to the idle time-out.
    void noteServed(QTcpSocket *socket);
    // The request being answered on `socket` was an HTTP/1.0 one.
    bool isHttp10(QTcpSocket *socket) const;

    // A reply with no body that closes the connection: "HTTP/1.1 431 ...".
    static QByteArray refusal(int status);

signals:
    // A client was refused here (`status` 503, 414 or 431) or dropped for taking too long (408).
    void refused(int status);

protected:
    void incomingConnection(qintptr handle) override;

private:
    friend class SocketWatch;
    struct Waiting {
        qintptr handle;
        QElapsedTimer since;
    };
    void admit(qintptr handle);
    void admitWaiting();
    void dropOverdue();
    // Closes the kept-alive connection idle the longest, when there is one.
    bool makeRoom();
    bool hasWaiting() const { return !m_waiting.isEmpty(); }

    RequestLimits m_limits;
    int m_open = 0;
    QQueue<Waiting> m_waiting;
    QTimer m_overdue;
    QHash<QTcpSocket *, class SocketWatch *> m_watches;
    quint64 m_replies = 0;
    bool m_tls = false;
    QSslConfiguration m_tlsConfig;
};
