#pragma once
// A small message server for tests and demos: authenticates nodes with a challenge
// answered from DIR/NODE.key, relays lines between nodes and answers the commands of its
// own node "System" (listnodes, flgon, flgoff), fanning events out to subscribers.
#include "msgclient/lineassembler.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QTimer;
struct AMsg;

class TarvoServer : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QString keysDir;
        QString challenge;         // the challenge line to send; random when empty
        int authTimeoutMs = 30000; // a connection that does not authenticate is closed then
        QString lapseNode;         // this node's first key is taken as come too late
        qsizetype maxLineLength = LineAssembler::DefaultMaxLineLength;
        qint64 maxPendingWrite = 16 * 1024 * 1024; // a peer that reads nothing is dropped
    };

    explicit TarvoServer(const Options &options, QObject *parent = nullptr);
    ~TarvoServer() override;

    bool listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    QString errorString() const;
    // Closes the listening socket and every connection.
    void stop();

    // The key position a challenge text selects among `count` keys: the non-negative
    // remainder of the decimal integer (0 when the text is not a 32-bit integer).
    static int keyIndex(const QString &challenge, int count);

private:
    class Peer;

    void acceptConnections();
    void readPeer(Peer *peer);
    void peerGone(Peer *peer);
    void authenticate(Peer *peer, const QString &line);
    void handleMessage(Peer *peer, const QByteArray &raw, const QString &text);
    void handleSystem(Peer *peer, const AMsg &msg);
    void notifySubscribers(const QString &node, const QString &fromText, const QString &body);
    void sendTo(Peer *peer, const QByteArray &bytes);
    void sendTo(Peer *peer, const QString &line);
    void refuse(Peer *peer, const QString &node, const QString &why);
    void drop(Peer *peer, const QString &why);

    Options m_options;
    QTcpServer *m_server;
    QSet<Peer *> m_peers;                        // every open connection
    QHash<QString, Peer *> m_nodes;              // authenticated peers by node name
    bool m_lapsed = false;                       // the lapse node's first key was dropped
    QHash<QString, QSet<QString>> m_subscribers; // node -> nodes that get its events
};
