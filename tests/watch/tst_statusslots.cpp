// The places of the status service under a client that holds them without the token: eight
// sockets held open (silent, or asking without the token) and opened again as soon as they are
// closed, while nine viewers with the token poll over kept-alive connections. Each viewer must
// get at least 95 % of its answers. The poll interval and the time a silent connection may
// keep its place are shortened alike; what is counted is answers, not time.
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

#include "httpclient.h"
#include "watch/statusboard.h"
#include "watch/statusserver.h"

using namespace watchtest;

namespace
{
const QByteArray Token = QByteArrayLiteral("slot-test-token-0123456789");
constexpr int Viewers = 9;
constexpr int Holders = 8;
constexpr int PollsEach = 40;
constexpr int PollMs = 20;
constexpr int FirstRequestMs = 100;

// Holds one place: connects, sends nothing (or a request without the token) and connects
// again whenever the service closes it.
class Holder : public QObject
{
public:
    Holder(quint16 port, bool asks) : m_port(port), m_asks(asks)
    {
        connect(&m_socket, &QTcpSocket::connected, this, [this] {
            if (m_asks)
                m_socket.write("GET /api/entries HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { m_socket.readAll(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, &Holder::again, Qt::QueuedConnection);
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
            if (m_socket.state() == QAbstractSocket::UnconnectedState)
                QMetaObject::invokeMethod(this, &Holder::again, Qt::QueuedConnection);
        });
        again();
    }
    void stop()
    {
        m_stopped = true;
        m_socket.abort();
    }
    int opened = 0;

private:
    void again()
    {
        if (m_stopped || m_socket.state() != QAbstractSocket::UnconnectedState)
            return;
        ++opened;
        m_socket.connectToHost(QHostAddress::LocalHost, m_port);
    }
    QTcpSocket m_socket;
    quint16 m_port;
    bool m_asks;
    bool m_stopped = false;
};

// Polls /api/status with the token over one kept-alive connection, the next poll a while
// after the last answer. A request on a reused connection that the service closed before
// answering is sent again on a new one, as browsers do.
class Viewer : public QObject
{
public:
    explicit Viewer(quint16 port) : m_port(port)
    {
        m_next.setSingleShot(true);
        m_next.setInterval(PollMs);
        connect(&m_next, &QTimer::timeout, this, &Viewer::poll);
        poll();
    }
    bool done() const { return answered + failed >= PollsEach; }
    int answered = 0;
    int failed = 0;

private:
    void poll()
    {
        if (done())
            return;
        m_retried = false;
        send();
    }
    void send()
    {
        m_data.clear();
        if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
            fresh();
            return;
        }
        m_reused = true;
        m_socket->write(request());
    }
    void fresh()
    {
        if (m_socket)
            m_socket.release()->deleteLater();
        m_socket = std::make_unique<QTcpSocket>();
        m_reused = false;
        QTcpSocket *s = m_socket.get();
        connect(s, &QTcpSocket::connected, this, [this, s] { s->write(request()); });
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            m_data += s->readAll();
            Reply r;
            if (complete(m_data, r))
                finish(r.status == 200);
        });
        connect(
            s, &QTcpSocket::disconnected, this, [this, s] { lost(s); }, Qt::QueuedConnection);
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] {
            if (s->state() == QAbstractSocket::UnconnectedState)
                QMetaObject::invokeMethod(
                    this, [this, s] { lost(s); }, Qt::QueuedConnection);
        });
        s->connectToHost(QHostAddress::LocalHost, m_port);
    }
    void lost(QTcpSocket *s)
    {
        if (s != m_socket.get() || !m_waiting)
            return;
        if (m_reused && !m_retried && m_data.isEmpty()) {
            m_retried = true;
            fresh();
            m_waiting = true;
            return;
        }
        finish(false);
    }
    QByteArray request()
    {
        m_waiting = true;
        return "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + Token +
               "\r\n\r\n";
    }
    void finish(bool ok)
    {
        if (!m_waiting)
            return;
        m_waiting = false;
        (ok ? answered : failed) += 1;
        m_data.clear();
        m_next.start();
    }

    quint16 m_port;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_data;
    QTimer m_next;
    bool m_waiting = false;
    bool m_reused = false;
    bool m_retried = false;
};
} // namespace

class TestStatusSlots : public QObject
{
    Q_OBJECT
private slots:
    void viewersAreServedWhileOthersHoldThePlaces();
};

void TestStatusSlots::viewersAreServedWhileOthersHoldThePlaces()
{
    StatusBoard board;
    StatusServer server(&board, {});
    StatusServiceSettings s;
    s.enabled = true;
    s.portText = QStringLiteral("0");
    s.token = Token;
    s.limits.firstRequestMs = FirstRequestMs;
    QString why;
    QVERIFY2(server.start(s, &why), qPrintable(why));
    QCOMPARE(server.guard()->limits().maxClients, Holders);

    std::vector<std::unique_ptr<Holder>> holders;
    for (int i = 0; i < Holders; ++i)
        holders.push_back(std::make_unique<Holder>(server.port(), i % 2 == 1));
    QTRY_COMPARE_WITH_TIMEOUT(server.guard()->openConnections(), Holders, ReplyMs);

    std::vector<std::unique_ptr<Viewer>> viewers;
    for (int i = 0; i < Viewers; ++i)
        viewers.push_back(std::make_unique<Viewer>(server.port()));
    auto allDone = [&viewers] {
        for (const auto &v : viewers)
            if (!v->done())
                return false;
        return true;
    };
    // A hang guard only: the figure that counts is the share of answers.
    QTRY_VERIFY_WITH_TIMEOUT(allDone(), 240000);
    int reopened = 0;
    for (const auto &h : holders) {
        reopened += h->opened;
        h->stop();
    }
    // The places were really fought over: the holders came back again and again.
    QVERIFY2(reopened > 2 * Holders, qPrintable(QString::number(reopened)));
    for (int i = 0; i < Viewers; ++i) {
        const Viewer &v = *viewers.at(i);
        QVERIFY2(v.answered * 100 >= 95 * PollsEach,
                 qPrintable(QStringLiteral("viewer %1: %2 answered, %3 not")
                                .arg(i + 1)
                                .arg(v.answered)
                                .arg(v.failed)));
    }
}

QTEST_GUILESS_MAIN(TestStatusSlots)
#include "tst_statusslots.moc"
