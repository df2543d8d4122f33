#pragma once
// A run on loopback for the end-to-end tests: our stand-in server (tarvo-server) and target
// (dorvak-sim) as child processes on 127.0.0.1, a configuration and a schedule in a folder
// of their own, and the commands the target received as its transcript shows them.
// Every wait is bounded; the children end with the test (and with the test process).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <vector>

namespace e2e
{

// Generous for a loaded machine; a healthy run takes a few seconds.
constexpr int StartMs = 10000;
constexpr int RunMs = 60000;

// This program's node and the target's channel, as the example configuration names them.
inline const QString CommandPrefix = QStringLiteral("Pelmot>Dorvak.remote ");

// A child that dies with the test process, so no server outlives a crashed test.
inline std::unique_ptr<QProcess> childProcess()
{
    auto p = std::make_unique<QProcess>();
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    return p;
}

inline void endProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

inline QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until the file a child writes its output to holds `text`; false after `ms` or when
// the child has ended without writing it.
inline bool waitForFileText(const QProcess &p, const QString &path, const QByteArray &text, int ms)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (fileText(path).contains(text))
            return true;
        if (clock.elapsed() > ms || p.state() == QProcess::NotRunning)
            return fileText(path).contains(text);
        QTest::qWait(20);
    }
}

// A port on 127.0.0.1 on which nobody listens (picked by the system, then closed again).
inline quint16 closedPort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// The commands the target received, in order, as the text after "Pelmot>Dorvak.remote ".
inline QStringList commandsOf(const QString &transcriptPath)
{
    QFile f(transcriptPath);
    QStringList commands;
    if (!f.open(QIODevice::ReadOnly))
        return commands;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        if (line.startsWith(CommandPrefix))
            commands << line.mid(CommandPrefix.size());
    return commands;
}

// The commands of a run split per entry: each entry begins with its "SelectAtom".
inline QList<QStringList> perEntry(const QStringList &commands)
{
    QList<QStringList> entries;
    for (const QString &c : commands) {
        if (c.startsWith(QLatin1String("SelectAtom ")))
            entries.append(QStringList());
        if (!entries.isEmpty())
            entries.last() << c;
    }
    return entries;
}

// How many of `commands` begin with `head` ("Start", "MoveSHolderTo ", ...).
inline int countOf(const QStringList &commands, const QString &head)
{
    int n = 0;
    for (const QString &c : commands)
        if (c == head || c.startsWith(head + QLatin1Char(' ')))
            ++n;
    return n;
}

class Rig
{
public:
    Rig() = default;
    Rig(const Rig &) = delete;
    Rig &operator=(const Rig &) = delete;
    ~Rig()
    {
        signalServer(SIGCONT); // a stopped server would not take its SIGTERM
        for (auto &t : m_targets)
            endProcess(*t);
        if (m_server)
            endProcess(*m_server);
    }

    bool valid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    quint16 port() const { return m_port; }

    // tarvo-server with the example keys on a port the system picks; true once it listens.
    bool startServer(const QStringList &extra = {})
    {
        m_server = childProcess();
        // Output into files: a pipe nobody reads during a long wait could hold a child up.
        m_server->setStandardOutputFile(path(QStringLiteral("server.out")));
        m_server->setStandardErrorFile(path(QStringLiteral("server.err")));
        m_server->start(QStringLiteral(E2E_TARVO_SERVER),
                        QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                    QStringLiteral("--port"), QStringLiteral("0"),
                                    QStringLiteral("--keys"), keysDir()} +
                            extra);
        static const QRegularExpression listening(QStringLiteral("listening on (\\d+)\n"));
        QElapsedTimer clock;
        clock.start();
        while (!listening.match(QString::fromUtf8(fileText(path(QStringLiteral("server.out")))))
                    .hasMatch() &&
               clock.elapsed() < StartMs && m_server->state() != QProcess::NotRunning)
            QTest::qWait(20);
        m_port =
            quint16(listening.match(QString::fromUtf8(fileText(path(QStringLiteral("server.out")))))
                        .captured(1)
                        .toUInt());
        return m_port != 0;
    }

    // Kills the server at once (its connections drop without a word).
    void killServer()
    {
        if (!m_server)
            return;
        m_server->kill();
        m_server->waitForFinished(3000);
    }
    // Sends the server a signal: SIGSTOP makes it hang as a stuck process does (its connections
    // stay open, nothing is answered), SIGCONT lets it go on.
    void signalServer(int sig)
    {
        if (m_server && m_server->state() != QProcess::NotRunning)
            ::kill(pid_t(m_server->processId()), sig);
    }
    // A new server on the port of the first one; true once it listens.
    bool restartServer()
    {
        killServer();
        const quint16 port = m_port;
        QFile::remove(path(QStringLiteral("server.out")));
        m_server = childProcess();
        m_server->setStandardOutputFile(path(QStringLiteral("server.out")));
        m_server->setStandardErrorFile(path(QStringLiteral("server.err")));
        m_server->start(QStringLiteral(E2E_TARVO_SERVER),
                        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("--port"), QString::number(port), QStringLiteral("--keys"),
                         keysDir()});
        return waitForFileText(*m_server, path(QStringLiteral("server.out")), "listening on",
                               StartMs);
    }

    // A new dorvak-sim as node "Dorvak" with its own transcript; true once it has logged in.
    bool startTarget(const QStringList &extra = {}, double timeScale = 0.01)
    {
        auto target = childProcess();
        const int n = int(m_targets.size()) + 1;
        const QString transcript = path(QStringLiteral("transcript-%1.txt").arg(n));
        const QString out = path(QStringLiteral("target-%1.out").arg(n));
        target->setStandardOutputFile(out);
        target->setStandardErrorFile(path(QStringLiteral("target-%1.err").arg(n)));
        target->start(QStringLiteral(E2E_DORVAK_SIM),
                      QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--port"), QString::number(m_port),
                                  QStringLiteral("--name"), QStringLiteral("Dorvak"),
                                  QStringLiteral("--key"),
                                  QDir(keysDir()).filePath(QStringLiteral("Dorvak.key")),
                                  QStringLiteral("--time-scale"), QString::number(timeScale),
                                  QStringLiteral("--transcript"), transcript} +
                          extra);
        const bool in = waitForFileText(*target, out, "logged in as Dorvak", StartMs);
        m_transcripts << transcript;
        m_targets.push_back(std::move(target));
        return in;
    }
    QProcess &target(int n = -1) { return *m_targets.at(n < 0 ? m_targets.size() - 1 : n); }
    // Waits for the latest target to end by itself (as --disconnect-after makes it); the
    // event loop runs meanwhile, so a main window in the test process goes on working.
    bool waitForTargetEnd(int ms = RunMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (target().state() != QProcess::NotRunning && clock.elapsed() < ms)
            QTest::qWait(20);
        return target().state() == QProcess::NotRunning;
    }

    // The example configuration pointed at this server, plus `extra` lines.
    QString writeConfig(const QStringList &extra = {}, quint16 port = 0)
    {
        QStringList lines{
            QStringLiteral("INCLUDE \"%1/examples/config.cfg\"")
                .arg(QStringLiteral(VIMBREL_SOURCE_DIR)),
            QStringLiteral("TARVO_IP 127.0.0.1"),
            QStringLiteral("TARVO_PORT %1").arg(port ? port : m_port),
            QStringLiteral("KEY_ON_TARVO \"%1\"")
                .arg(QDir(keysDir()).filePath(QStringLiteral("Pelmot.key"))),
            QStringLiteral("ROOT_DIR \"%1\"").arg(m_dir.path()),
            QStringLiteral("CSV_FILE_LOCATION \"%1\"").arg(m_dir.path()),
            QStringLiteral("LOG_FILE_DIR \"%1\"").arg(m_dir.path()),
        };
        return writeFile(QStringLiteral("run.cfg"),
                         (lines + extra).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    QString writeSchedule(const QStringList &rows)
    {
        return writeFile(QStringLiteral("schedule.csv"),
                         rows.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    // Commands received by target n (0 the first), or by every target in order when n < 0.
    QStringList commands(int n = -1) const
    {
        if (n >= 0)
            return commandsOf(m_transcripts.value(n));
        QStringList all;
        for (const QString &t : m_transcripts)
            all << commandsOf(t);
        return all;
    }
    // True once the target's transcript holds `command` at least `times` times.
    bool waitForCommand(const QString &command, int times = 1, int ms = RunMs,
                        int target = -1) const
    {
        QElapsedTimer clock;
        clock.start();
        while (countOf(commands(target), command) < times) {
            if (clock.elapsed() > ms)
                return false;
            QTest::qWait(20);
        }
        return true;
    }

private:
    static QString keysDir() { return QStringLiteral(VIMBREL_SOURCE_DIR "/examples/keys"); }
    QString writeFile(const QString &name, const QString &text)
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
        return f.fileName();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_server;
    std::vector<std::unique_ptr<QProcess>> m_targets;
    QStringList m_transcripts;
    quint16 m_port = 0;
};

// Schedule rows in the columns of the schedule file: holder, sample, comment, reference,
// data file, element, edge, dark, tune, crystal, scan type, mode, block setup, standard set,
// block file, measuring times, block count, unit.
inline QString row(const QString &holder, const QString &sample, const QString &element,
                   const QString &file, const QString &scan = QStringLiteral("Quick"),
                   const QString &times = QStringLiteral("1"))
{
    return QStringLiteral("%1,%2,,,%3,%4,K,N,N,-,%5,Trans,Standard,XAFS,,%6,4,eV")
        .arg(holder, sample, file, element, scan, times);
}

// Copper K; copper K again on the same holder; zinc K on the next holder.
inline QStringList threeEntries()
{
    return {row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
                QStringLiteral("CuO_A")),
            row(QStringLiteral("1"), QStringLiteral("CuO B"), QStringLiteral("Cu"),
                QStringLiteral("CuO_B")),
            row(QStringLiteral("2"), QStringLiteral("ZnO"), QStringLiteral("Zn"),
                QStringLiteral("ZnO_K"))};
}

} // namespace e2e
