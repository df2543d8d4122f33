/*
 * Accepts connections, sends each a challenge line and takes the first line that comes back as
 * node name and key. Once that login succeeds, readPeer passes further lines to handleMessage,
 * which relays them to the addressed node or hands them to handleSystem. m_peers holds the open
 * connections and m_nodes the logged-in ones among them, so peerGone has to take a peer out of
 * both before it is deleted. refuse and drop just mark a peer as closing and end its socket; the
 * socket's disconnected signal then leads to peerGone for the cleanup.
 */
#include "sim/tarvo-server/tarvoserver.h"

#include "msgclient/amsg.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
const QString SystemNode = QStringLiteral("System");
// Limits what Qt reads ahead per socket. Beyond it the data waits in the system's buffers and TCP
// slows the sender down.
constexpr qint64 SocketReadBufferSize = 256 * 1024;

void note(const QString &text)
{
    std::fprintf(stderr, "tarvo-server: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// "System" is excluded because lines to that name go to handleSystem before m_nodes is looked at,
// so a client of that name could not be reached.
bool isNodeName(const QString &name)
{
    // Node names become file names (DIR/NODE.key): letters, digits, "_" and "-" only.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return name != SystemNode && re.match(name).hasMatch();
}

QString withoutLineEnd(QString text)
{
    text.remove(u'\n');
    text.remove(u'\r');
    return text;
}

// Adds one entry per line of the file, empty lines included, so that the position in the list
// stays the line position that keyIndex selects, counted from 0.
bool readKeys(const QString &path, QStringList &keys)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line))
        keys << line.simplified();
    return true;
}
} // namespace

// State of one connection. closing is set when the server ends it, gone when its cleanup has
// begun; sendTo writes nothing once either is set.
class TarvoServer::Peer : public QObject
{
public:
    Peer(QTcpSocket *s, qsizetype maxLine, QObject *parent)
        : QObject(parent), socket(s), lines(maxLine)
    {
        // The socket starts as a child of the QTcpServer; as a child of the peer it is deleted
        // together with it.
        socket->setParent(this);
    }
    QTcpSocket *socket;
    LineAssembler lines;
    QString challenge;
    QString node; // set once authenticated
    QTimer *authTimer = nullptr;
    bool gone = false;
    bool closing = false; // refused or dropped: nothing more is read from it
};

TarvoServer::TarvoServer(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TarvoServer::acceptConnections);
}

// The peers are children of this object. stop() deletes them while m_peers and m_nodes still
// exist, instead of leaving them to the QObject destructor.
TarvoServer::~TarvoServer()
{
    stop();
}

bool TarvoServer::listen(const QHostAddress &address, quint16 port)
{
    return m_server->listen(address, port);
}

quint16 TarvoServer::port() const
{
    return m_server->serverPort();
}

QString TarvoServer::errorString() const
{
    return m_server->errorString();
}

void TarvoServer::stop()
{
    m_server->close();
    const QSet<Peer *> peers = std::exchange(m_peers, {});
    for (Peer *peer : peers) {
        // abort() emits disconnected at once. Setting gone and cutting the connections first keeps
        // peerGone from announcing the node to peers that are being closed as well.
        peer->gone = true;
        peer->socket->disconnect(this);
        peer->socket->abort();
        delete peer;
    }
    m_nodes.clear();
    m_subscribers.clear();
}

// With 5 keys the challenge "17" gives 2. For "-7" the C++ remainder is -2, and adding 5 gives 3.
// Text that is no integer counts as 0 and selects the first key; without keys the result is -1.
int TarvoServer::keyIndex(const QString &challenge, int count)
{
    if (count <= 0)
        return -1;
    bool ok = false;
    const int n = challenge.trimmed().toInt(&ok);
    const int r = (ok ? n : 0) % count;
    return r < 0 ? r + count : r;
}

void TarvoServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(SocketReadBufferSize);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto *peer = new Peer(socket, m_options.maxLineLength, this);
        m_peers.insert(peer);
        connect(socket, &QTcpSocket::readyRead, this, [this, peer] { readPeer(peer); });
        connect(socket, &QTcpSocket::disconnected, this, [this, peer] { peerGone(peer); });
        // A child of the peer, so it cannot fire after the peer is deleted.
        peer->authTimer = new QTimer(peer);
        peer->authTimer->setSingleShot(true);
        connect(peer->authTimer, &QTimer::timeout, this, [this, peer] {
            if (peer->node.isEmpty())
                drop(peer, QStringLiteral("no key within %1 ms").arg(m_options.authTimeoutMs));
        });
        peer->authTimer->start(m_options.authTimeoutMs);
        // The random number is below 2^30 and so fits the 32-bit integer that keyIndex parses.
        peer->challenge = m_options.challenge.isEmpty()
                              ? QString::number(QRandomGenerator::global()->bounded(1 << 30))
                              : m_options.challenge;
        sendTo(peer, peer->challenge);
    }
}

void TarvoServer::readPeer(Peer *peer)
{
    if (peer->gone)
        return;
    peer->lines.append(peer->socket->readAll());
    QByteArray raw;
    // Handling a line can refuse or drop this very peer, so both flags are tested before each
    // further line. The peer object itself survives the loop, as peerGone deletes it only later.
    while (!peer->gone && !peer->closing && peer->lines.takeLine(raw)) {
        const QString text = AMsg::decodeLine(raw);
        if (peer->node.isEmpty())
            authenticate(peer, withoutLineEnd(text));
        else
            handleMessage(peer, raw, text);
    }
    // Tested after the loop, so the complete lines that takeLine still delivered are handled
    // before the peer is refused.
    if (!peer->gone && !peer->closing && peer->lines.overflowed()) {
        refuse(peer, peer->node.isEmpty() ? QStringLiteral("?") : peer->node,
               QStringLiteral("Line longer than %1 bytes.").arg(peer->lines.maxLineLength()));
    }
}

void TarvoServer::peerGone(Peer *peer)
{
    if (peer->gone)
        return;
    peer->gone = true;
    m_peers.remove(peer);
    const QString node = peer->node;
    // A peer that never logged in has no node name and leaves without a notice.
    if (!node.isEmpty() && m_nodes.value(node) == peer) {
        m_nodes.remove(node);
        // Drops the subscriptions this node made, so it has to send flgon again after a reconnect.
        // Those that others made to it stay, and they get its next _Connected.
        for (auto it = m_subscribers.begin(); it != m_subscribers.end(); ++it)
            it->remove(node);
        note(QStringLiteral("%1 disconnected").arg(node));
        notifySubscribers(node, node, QStringLiteral(" _Disconnected"));
    }
    // Not a plain delete: drop() can lead here from within readPeer or sendTo, whose callers still
    // look at the peer's flags afterwards.
    peer->deleteLater();
}

void TarvoServer::authenticate(Peer *peer, const QString &line)
{
    peer->authTimer->stop();
    const qsizetype blank = line.indexOf(u' ');
    const QString node = blank < 0 ? line : line.left(blank);
    // Comes before the checks of name and key, so even a correct key is dropped the first time.
    // m_lapsed lets the node's next attempt through to the normal checks.
    if (!m_lapsed && !m_options.lapseNode.isEmpty() && node == m_options.lapseNode) {
        m_lapsed = true;
        drop(peer, QStringLiteral("no key within %1 ms").arg(m_options.authTimeoutMs));
        return;
    }
    if (blank < 0 || !isNodeName(node)) {
        refuse(
            peer, isNodeName(node) ? node : QStringLiteral("?"),
            QStringLiteral("Expected \"NODE KEY\" with a node name of letters, digits, _ or -."));
        return;
    }
    QStringList keys;
    if (!readKeys(QDir(m_options.keysDir).filePath(node + QStringLiteral(".key")), keys) ||
        keys.isEmpty()) {
        refuse(peer, node, QStringLiteral("Unknown node [%1].").arg(node));
        return;
    }
    // Both sides are simplified, so extra blanks around or inside the key make no difference.
    if (line.mid(blank + 1).simplified() != keys.at(keyIndex(peer->challenge, int(keys.size())))) {
        refuse(peer, node, QStringLiteral("Wrong key."));
        return;
    }
    // The connection that already holds the name stays; the newcomer is refused.
    if (m_nodes.contains(node)) {
        refuse(peer, node, QStringLiteral("Node [%1] is already connected.").arg(node));
        return;
    }
    // From here on readPeer sends this peer's lines to handleMessage instead of authenticate.
    peer->node = node;
    m_nodes.insert(node, peer);
    note(QStringLiteral("%1 connected").arg(node));
    sendTo(peer, QStringLiteral("System>%1 Ok:").arg(node));
    notifySubscribers(node, node, QStringLiteral(" _Connected"));
}

void TarvoServer::handleMessage(Peer *peer, const QByteArray &raw, const QString &text)
{
    AMsg msg;
    if (!msg.parse(text))
        return;
    if (msg.fromNode != peer->node) {
        sendTo(peer, AMsg::buildLine(
                         SystemNode, QString(), peer->node,
                         AMsg::answerBody(msg.msgName, QStringLiteral("Er: Sender [%1] is not this "
                                                                      "connection's node [%2].")
                                                           .arg(msg.from, peer->node))));
        return;
    }
    if (msg.toNode == SystemNode) {
        handleSystem(peer, msg);
        return;
    }
    if (Peer *target = m_nodes.value(msg.toNode)) {
        // Relays the bytes as received rather than the decoded text, and adds a line end only
        // where one is missing.
        sendTo(target, raw.endsWith('\n') ? raw : raw + '\n');
        return;
    }
    // Only the sender of a command is told; other lines to an absent node are discarded silently.
    if (msg.type == MsgType::Command) {
        sendTo(peer, AMsg::buildLine(
                         SystemNode, QString(), msg.from,
                         AMsg::answerBody(
                             msg.msgName,
                             QStringLiteral("Er: Node [%1] is not connected.").arg(msg.toNode))));
    }
}

void TarvoServer::handleSystem(Peer *peer, const AMsg &msg)
{
    if (msg.type == MsgType::Event) {
        // An event addressed to System goes to the subscribers of the sending node, with the
        // sender's text and body as they came.
        notifySubscribers(peer->node, msg.from, msg.body);
        return;
    }
    if (msg.type != MsgType::Command)
        return; // answers to the server need nothing
    QString answer;
    if (msg.msgName == QLatin1String("listnodes")) {
        // The order of a QHash is arbitrary; sorting gives the same answer for the same set of
        // nodes.
        QStringList nodes = m_nodes.keys();
        std::sort(nodes.begin(), nodes.end());
        answer = nodes.join(u' ');
    } else if (msg.msgName == QLatin1String("flgon") || msg.msgName == QLatin1String("flgoff")) {
        // Only the form of the name is checked, so a node can subscribe to one that has not
        // connected yet and wait for its _Connected.
        if (!isNodeName(msg.firstParam)) {
            answer = QStringLiteral("Er: Give a node name.");
        } else {
            if (msg.msgName == QLatin1String("flgon"))
                m_subscribers[msg.firstParam].insert(peer->node);
            else
                m_subscribers[msg.firstParam].remove(peer->node);
            answer = QStringLiteral("Ok:");
        }
    } else {
        answer = QStringLiteral("Er: Unknown command [%1].").arg(msg.msgName);
    }
    sendTo(peer,
           AMsg::buildLine(SystemNode, QString(), msg.from, AMsg::answerBody(msg.msgName, answer)));
}

void TarvoServer::notifySubscribers(const QString &node, const QString &fromText,
                                    const QString &body)
{
    // Works on a copy: sendTo may drop a subscriber, and peerGone then changes m_subscribers
    // during the loop. A name that has left m_nodes by its turn is skipped.
    const QSet<QString> subscribers = m_subscribers.value(node);
    QStringList names(subscribers.begin(), subscribers.end());
    std::sort(names.begin(), names.end());
    // body follows the subscriber's name directly, so it has to bring its own leading blank, as "
    // _Connected" does.
    for (const QString &subscriber : std::as_const(names))
        if (Peer *target = m_nodes.value(subscriber))
            sendTo(target, fromText + u'>' + subscriber + body);
}

void TarvoServer::sendTo(Peer *peer, const QString &line)
{
    sendTo(peer, line.toUtf8() + '\n');
}

void TarvoServer::sendTo(Peer *peer, const QByteArray &bytes)
{
    if (peer->gone || peer->closing)
        return;
    peer->socket->write(bytes);
    // Unsent bytes pile up in memory when the other side stops reading. The drop runs peerGone
    // before returning, so callers must expect the peer to be gone after a send.
    if (peer->socket->bytesToWrite() > m_options.maxPendingWrite)
        drop(peer, QStringLiteral("it does not read its lines"));
}

// For peers that are to learn the reason. The line has to be sent before closing is set, since
// sendTo is silent afterwards, and disconnectFromHost still writes out what is pending.
void TarvoServer::refuse(Peer *peer, const QString &node, const QString &why)
{
    note(QStringLiteral("refused %1: %2").arg(node, why));
    sendTo(peer, QStringLiteral("System>%1 Er: %2").arg(node, why));
    peer->closing = true;
    peer->socket->disconnectFromHost();
}

// Ends the connection without a message to the peer. abort() discards unsent data and emits
// disconnected at once, so peerGone has normally run when this returns.
void TarvoServer::drop(Peer *peer, const QString &why)
{
    if (peer->gone)
        return;
    note(QStringLiteral("dropped %1: %2")
             .arg(peer->node.isEmpty() ? QStringLiteral("?") : peer->node, why));
    peer->closing = true;
    peer->socket->abort();
}
