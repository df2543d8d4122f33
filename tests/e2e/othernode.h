#pragma once
// Another node on our stand-in server, played by the test: it logs in with a key file of
// examples/keys and writes whatever lines the test gives it.
#include <QFile>
#include <QStringList>

#include "tests/msgclient/tarvotestkit.h"

namespace e2e
{

// Logs `peer` in as `node` with the key the server's challenge picks from `keyFile`.
inline bool logInAs(tarvotest::LinePeer &peer, quint16 port, const QString &node,
                    const QString &keyFile)
{
    QFile f(keyFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text) || !peer.connectTo(port))
        return false;
    QStringList keys;
    for (const QByteArray &k : f.readAll().split('\n'))
        if (!k.trimmed().isEmpty())
            keys << QString::fromUtf8(k).simplified();
    const QByteArray challenge = peer.waitLine();
    if (challenge.isEmpty() || keys.isEmpty())
        return false;
    bool ok = false;
    const int n = QString::fromUtf8(challenge).trimmed().toInt(&ok);
    const int count = int(keys.size());
    const QString key = keys.at(((ok ? n : 0) % count + count) % count);
    peer.writeLine(node.toUtf8() + ' ' + key.toUtf8());
    return peer.waitLine().startsWith("System>" + node.toUtf8() + " Ok:");
}

} // namespace e2e
