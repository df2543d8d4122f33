#pragma once
// What the message client's tests share: each test in a working folder of its own with the
// server's keys (Pelmot's three, Dorvak's one) and the client's copy of Pelmot's, a stand-in
// server on a port of its own, and clients set up as Pelmot.
#include "msgclient/tarvo.h"
#include "tests/msgclient/tarvotestkit.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace tarvotest
{

inline const QByteArray DorvakKey = "dorvak-key";
inline const QString PelmotKeys = QStringLiteral("key-zero\nkey-one\nkey-two\n");

// The first argument of every signal caught.
inline QStringList texts(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

inline bool anyContains(const QStringList &lines, const QString &part)
{
    for (const QString &l : lines)
        if (l.contains(part))
            return true;
    return false;
}

// Used as a base of the test class: setUpFolder() from init(), tearDownFolder() from cleanup().
class TarvoFixture
{
protected:
    void setUpFolder()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QDir(m_dir->path()).mkdir("keys");
        m_keysDir = m_dir->filePath("keys");
        writeFile(m_keysDir + "/Pelmot.key", PelmotKeys.toUtf8());
        writeFile(m_keysDir + "/Dorvak.key", DorvakKey + '\n');
        QDir(m_dir->path()).mkdir("client");
        m_clientKeyFile = m_dir->filePath("client/Pelmot.key");
        writeFile(m_clientKeyFile, PelmotKeys.toUtf8());
        m_server = std::make_unique<ServerProcess>();
    }
    void tearDownFolder()
    {
        m_server.reset();
        QDir::setCurrent(m_oldCwd);
        m_dir.reset();
    }

    // A client named Pelmot for the server on `port`; the client's copy of the keys by default.
    std::unique_ptr<Tarvo> makeClient(quint16 port, const QString &keyFile = QString()) const
    {
        auto t = std::make_unique<Tarvo>();
        t->setNodeName("Pelmot");
        t->setKeyFileName(keyFile.isEmpty() ? m_clientKeyFile : keyFile);
        t->setHost("127.0.0.1");
        t->setPortText(QString::number(port));
        return t;
    }
    bool startServer(const QStringList &extra = {}) { return m_server->start(m_keysDir, extra); }
    static bool connectClient(Tarvo &t)
    {
        t.connectToTarvo();
        return QTest::qWaitFor([&] { return t.isConnected(); }, 5000);
    }
    // A client logged in as Pelmot and a peer logged in as Dorvak.
    bool connectPair(std::unique_ptr<Tarvo> &client, LinePeer &dorvak)
    {
        if (!startServer())
            return false;
        client = makeClient(m_server->port());
        return connectClient(*client) && dorvak.login(m_server->port(), "Dorvak", DorvakKey);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    QString m_keysDir;
    QString m_clientKeyFile;
    std::unique_ptr<ServerProcess> m_server;
};

} // namespace tarvotest
