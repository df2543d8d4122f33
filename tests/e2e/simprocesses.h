#pragma once
// Our stand-in server (tarvo-server) and target (dorvak-sim) as real processes on
// 127.0.0.1, started and killed by the fault tests. Every wait is bounded.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <memory>

struct SimProcess {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray output;

    // Reads what the process wrote so far and tells whether `text` is among it.
    bool saw(const QByteArray &text)
    {
        output += process->readAllStandardOutput();
        output += process->readAllStandardError();
        return output.contains(text);
    }
    bool running() const { return process->state() != QProcess::NotRunning; }
    // SIGKILL: no clean-up of any kind, as a crash or a power cut.
    void killHard()
    {
        process->kill();
        process->waitForFinished(5000);
    }
    ~SimProcess()
    {
        if (running()) {
            process->terminate();
            if (!process->waitForFinished(3000))
                killHard();
        }
    }
};

// Starts tarvo-server with the keys of `keysDir` on `port` (0: a free one) and returns
// the port it listens on, 0 when it did not start.
inline quint16 startServer(SimProcess &server, const QString &keysDir, quint16 port = 0,
                           const QStringList &extraArgs = {})
{
    server.output.clear();
    server.process->start(QStringLiteral(VIMBREL_TARVO_SERVER),
                          QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                      QStringLiteral("--port"), QString::number(port),
                                      QStringLiteral("--keys"), keysDir} +
                              extraArgs);
    if (!server.process->waitForStarted(5000))
        return 0;
    static const QRegularExpression listening(QStringLiteral("listening on (\\d+)"));
    for (int i = 0; i < 100 && server.running(); ++i) {
        server.process->waitForReadyRead(100);
        server.saw(QByteArray());
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(server.output));
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
    }
    return 0;
}

// Starts dorvak-sim as node "Dorvak" on `port`; it logs in by itself (again after a loss
// of the server when `reconnect`).
inline bool startTarget(SimProcess &target, quint16 port, const QString &keyFile, double timeScale,
                        const QString &transcript, bool reconnect = false)
{
    target.output.clear();
    QStringList args{QStringLiteral("--host"),       QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"),       QString::number(port),
                     QStringLiteral("--name"),       QStringLiteral("Dorvak"),
                     QStringLiteral("--key"),        keyFile,
                     QStringLiteral("--time-scale"), QString::number(timeScale),
                     QStringLiteral("--transcript"), transcript};
    if (reconnect)
        args << QStringLiteral("--reconnect");
    target.process->start(QStringLiteral(VIMBREL_DORVAK_SIM), args);
    return target.process->waitForStarted(5000);
}

// A folder of keys for both nodes: "Pelmot" (this program) and "Dorvak" (the target).
inline void writeKeys(const QString &dir, const QString &pelmotKey, const QString &dorvakKey)
{
    QDir().mkpath(dir);
    QFile p(QDir(dir).filePath(QStringLiteral("Pelmot.key")));
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.write(pelmotKey.toUtf8() + '\n');
    QFile d(QDir(dir).filePath(QStringLiteral("Dorvak.key")));
    QVERIFY(d.open(QIODevice::WriteOnly));
    d.write(dorvakKey.toUtf8() + '\n');
}
