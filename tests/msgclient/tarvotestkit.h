#pragma once
// Test pieces for talking to our stand-in message server: the server process itself,
// a raw line peer that logs in as a node, and a scripted server for byte-level tricks.
#include "msgclient/lineassembler.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace tarvotest
{

inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// tarvo-server on 127.0.0.1 with a port the system picks; stopped when destroyed.
class ServerProcess
{
public:
    ~ServerProcess() { stop(); }

    bool start(const QString &keysDir, const QStringList &extraArgs = {})
    {
        QStringList args{"--host", "127.0.0.1", "--port", "0", "--keys", keysDir};
        args << extraArgs;
        m_process.start(QStringLiteral(VIMBREL_BINARY_DIR "/sim/tarvo-server"), args);
        if (!m_process.waitForStarted(5000))
            return false;
        QByteArray out;
        while (!out.contains('\n')) {
            if (!m_process.waitForReadyRead(5000))
                return false;
            out += m_process.readAllStandardOutput();
        }
        const QByteArray first = out.left(out.indexOf('\n'));
        if (!first.startsWith("listening on "))
            return false;
        bool ok = false;
        m_port = quint16(first.mid(13).toUInt(&ok));
        return ok && m_port != 0;
    }
    quint16 port() const { return m_port; }
    QProcess &process() { return m_process; }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            kill();
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

// Collects every line that arrives; lines keep their raw bytes, "\n" removed.
class LinePeer : public QObject
{
public:
    explicit LinePeer(QTcpSocket *socket = nullptr)
        : m_socket(socket ? socket : new QTcpSocket(this))
    {
        if (socket)
            socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] {
            m_lines.append(m_socket->readAll());
            QByteArray line;
            while (m_lines.takeLine(line)) {
                line.chop(1);
                received << line;
            }
        });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
    }

    bool connectTo(quint16 port)
    {
        m_socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket->waitForConnected(5000);
    }
    // Answers the challenge with one key; true when the server accepts.
    bool login(quint16 port, const QString &node, const QByteArray &key)
    {
        if (!connectTo(port) || !waitLine().size())
            return false;
        write(node.toUtf8() + ' ' + key + '\n');
        return waitLine().startsWith("System>" + node.toUtf8() + " Ok:");
    }
    void write(const QByteArray &bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
    }
    void writeLine(const QByteArray &line) { write(line + '\n'); }
    // The next line, or "" when none comes within the timeout.
    QByteArray waitLine(int timeoutMs = 5000)
    {
        if (!QTest::qWaitFor([this] { return !received.isEmpty() || closed; }, timeoutMs) ||
            received.isEmpty())
            return QByteArray();
        return received.takeFirst();
    }
    bool waitClosed(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return closed; }, timeoutMs);
    }
    QTcpSocket *socket() const { return m_socket; }

    QList<QByteArray> received;
    bool closed = false;

private:
    QTcpSocket *m_socket;
    LineAssembler m_lines;
};

// A server under the test's own control: one client at a time, as a LinePeer.
class ScriptedServer : public QObject
{
public:
    ScriptedServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                m_peers << new LinePeer(s);
        });
    }
    ~ScriptedServer() override { qDeleteAll(m_peers); }
    quint16 port() const { return m_server.serverPort(); }
    LinePeer *waitPeer(int timeoutMs = 5000)
    {
        (void)QTest::qWaitFor([this] { return !m_peers.isEmpty(); }, timeoutMs);
        return m_peers.isEmpty() ? nullptr : m_peers.last();
    }
    int connections() const { return int(m_peers.size()); }

private:
    QTcpServer m_server;
    QList<LinePeer *> m_peers;
};

} // namespace tarvotest
