#pragma once
// The listening socket of the status service. It guards what the HTTP server in front of it
// does not bound: the number of clients at once, the size of a request's line and head, and
// how long a client may take to send one. A refused client gets a short reply and is closed.
#include <QTcpServer>

struct RequestLimits {
    int maxClients = 8;
    int maxRequestLineBytes = 2048;
    int maxRequestBytes = 8192;   // request line, headers and any body together
    int requestTimeoutMs = 10000; // from its first byte to its reply
    int idleTimeoutMs = 30000;    // a kept-alive connection with nothing to do
};

class RequestGuard : public QTcpServer
{
    Q_OBJECT
public:
    explicit RequestGuard(const RequestLimits &limits, QObject *parent = nullptr);

    int openConnections() const { return m_open; }
    const RequestLimits &limits() const { return m_limits; }

    // A reply with no body that closes the connection: "HTTP/1.1 431 ...".
    static QByteArray refusal(int status);

signals:
    // A client was refused here (`status` 503, 414 or 431) or dropped for taking too long (408).
    void refused(int status);

protected:
    void incomingConnection(qintptr handle) override;

private:
    RequestLimits m_limits;
    int m_open = 0;
};
