// The stand-in message server fed arbitrary bytes by one connection while a second,
// authenticated node ("Peer") listens. Each input ends with a line whose answer (or the
// closing of the connection) tells that the server has handled all of it.
#include "sim/tarvo-server/tarvoserver.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>

namespace
{
const QByteArray EndCommand = "vimbrelFuzzEnd";

template <typename Done> bool spin(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Rig {
    TarvoServer *server = nullptr;
    QTcpSocket *peer = nullptr;

    Rig()
    {
        fuzzWriteFile(QStringLiteral("Fuzz.key"), "FuzzKey\nOtherKey\n");
        fuzzWriteFile(QStringLiteral("Peer.key"), "PeerKey\n");
        TarvoServer::Options options;
        options.keysDir = fuzzScratchDir().path();
        options.challenge = QStringLiteral("0");
        options.maxLineLength = 512;
        options.maxPendingWrite = 1 << 20;
        server = new TarvoServer(options);
        FUZZ_CHECK(server->listen(QHostAddress::LocalHost, 0));
    }

    // The listening node, logged in again whenever the input got it dropped.
    void ensurePeer()
    {
        if (peer && peer->state() == QAbstractSocket::ConnectedState) {
            peer->readAll();
            return;
        }
        delete peer;
        peer = new QTcpSocket;
        peer->connectToHost(QHostAddress::LocalHost, server->port());
        QByteArray got;
        FUZZ_CHECK(spin(
            [&] {
                got += peer->readAll();
                return got.contains('\n');
            },
            2000));
        peer->write("Peer PeerKey\nPeer>System flgon Fuzz\n");
        FUZZ_CHECK(spin(
            [&] {
                got += peer->readAll();
                return got.contains("@flgon");
            },
            2000));
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp<QCoreApplication>();
    static Rig *rig = new Rig;
    rig->ensurePeer();

    QTcpSocket fuzz;
    fuzz.connectToHost(QHostAddress::LocalHost, rig->server->port());
    FUZZ_CHECK(fuzz.waitForConnected(2000));
    fuzz.write(reinterpret_cast<const char *>(data), qint64(size));
    fuzz.write("\nFuzz>System " + EndCommand + "\n");
    QByteArray got;
    const bool ended = spin(
        [&] {
            got += fuzz.readAll();
            if (rig->peer)
                rig->peer->readAll();
            return fuzz.state() != QAbstractSocket::ConnectedState ||
                   got.contains("[" + EndCommand + "]");
        },
        5000);
    FUZZ_CHECK(ended);
    fuzz.abort();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return 0;
}
