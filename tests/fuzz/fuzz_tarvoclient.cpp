// The message client fed by a server that sends arbitrary bytes: challenge, acceptance,
// then messages, over a real loopback connection. The client's key must never show in
// what it logs, unless the server itself sent it.
#include "msgclient/tarvo.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>

namespace
{
const QString Key = QStringLiteral("FuzzKeyXyzzy42");

// One server and one client serve all inputs of the process. Text from log, vlog and notice ends
// up in the same list, so a single search covers all three.
struct Rig {
    QTcpServer server;
    Tarvo client;
    int notReady = 0;
    QStringList logged;

    Rig()
    {
        FUZZ_CHECK(server.listen(QHostAddress::LocalHost, 0));
        const QString keyFile = fuzzWriteFile(QStringLiteral("Vimbrel.key"),
                                              (Key + QStringLiteral("\nSecondKey7\n")).toUtf8());
        client.setNodeName(QStringLiteral("Vimbrel"));
        client.setKeyFileName(keyFile);
        client.setHost(QStringLiteral("127.0.0.1"));
        // Port 0 above lets the system choose a free port, so the number is known only after
        // listen() has succeeded.
        client.setPortText(QString::number(server.serverPort()));
        QObject::connect(&client, &Tarvo::tarvoIsNotReady, [this] { ++notReady; });
        QObject::connect(&client, &Tarvo::log,
                         [this](const QString &m, const QColor &) { logged << m; });
        QObject::connect(&client, &Tarvo::vlog,
                         [this](const QString &m, const QColor &) { logged << m; });
        QObject::connect(&client, &Tarvo::notice,
                         [this](const QString &m, int, bool) { logged << m; });
    }
};

// Does not tell whether the condition was met or the time ran out; callers check the result
// themselves.
template <typename Done> void spin(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp<QApplication>();
    static Rig *rig = new Rig;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The key check below compares the log with this input's bytes, so lines from earlier inputs
    // must be gone.
    rig->logged.clear();

    rig->client.connectToTarvo();
    spin([] { return rig->server.hasPendingConnections(); }, 2000);
    QTcpSocket *peer = rig->server.nextPendingConnection();
    FUZZ_CHECK(peer);
    // Read before the write, since the client may give up while the bytes are still arriving. The
    // counter is not reset between inputs, so only a rise above this value counts.
    const int before = rig->notReady;
    peer->write(bytes);
    peer->flush();
    spin([peer] { return peer->bytesToWrite() == 0; }, 2000);
    // Let the client answer what it got before the connection ends.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    peer->disconnectFromHost();
    spin([&] { return rig->notReady > before; }, 2000);
    FUZZ_CHECK(rig->notReady > before);
    FUZZ_CHECK(!rig->client.isConnected());
    // The server owns its pending sockets and lives on, so without this each input would leave one
    // behind.
    delete peer;

    if (!bytes.contains(Key.toUtf8()))
        for (const QString &line : std::as_const(rig->logged))
            FUZZ_CHECK(!line.contains(Key));
    return 0;
}
