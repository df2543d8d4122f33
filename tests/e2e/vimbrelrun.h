#pragma once
// One unattended vimbrel process of an end-to-end test, offscreen, in the rig's folder: its
// standard output read while waiting; when `okOnStdin` is set, every prompt it prints is
// answered with an "ok" line, as an operator at a terminal would.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include "runrig.h"

namespace e2e
{

class VimbrelRun
{
public:
    explicit VimbrelRun(Rig &rig) : m_rig(rig) {}
    ~VimbrelRun() { endProcess(*m_process); }

    // False when the executable could not be started at all.
    bool start(const QStringList &args, QProcessEnvironment env = offscreen())
    {
        // Its schedule-recovery file goes into the rig, not into the user's data folder.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_rig.path(QStringLiteral("data")));
        m_process->setProcessEnvironment(env);
        m_process->setStandardErrorFile(m_rig.path(QStringLiteral("vimbrel.err")));
        m_process->setWorkingDirectory(m_rig.path(QString()));
        m_process->start(QStringLiteral(E2E_VIMBREL), args);
        return m_process->waitForStarted(StartMs);
    }

    static QProcessEnvironment offscreen()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    bool okOnStdin = false;
    QByteArray output;
    int oksSent = 0;
    int prompts() const { return int(output.count("PROMPT: ")); }

    // Reads output until it holds `text`; false after `ms` or when the process has ended.
    bool waitForOutput(const QByteArray &text, int ms = RunMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            pump();
            if (output.contains(text))
                return true;
            if (clock.elapsed() > ms || m_process->state() == QProcess::NotRunning)
                return false;
            m_process->waitForReadyRead(50);
        }
    }
    // Waits for the process to end by itself; false after `ms`.
    bool finish(int ms = RunMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_process->state() != QProcess::NotRunning) {
            if (clock.elapsed() > ms)
                return false;
            pump();
            m_process->waitForReadyRead(50);
        }
        pump();
        return m_process->exitStatus() == QProcess::NormalExit;
    }
    int exitCode() const { return m_process->exitCode(); }
    QString explain() const
    {
        return QString::fromUtf8(output.right(3000) + "\n--- stderr:\n" +
                                 fileText(m_rig.path("vimbrel.err")).right(2000));
    }

private:
    void pump()
    {
        output += m_process->readAllStandardOutput();
        while (okOnStdin && oksSent < prompts()) {
            m_process->write("ok\n");
            ++oksSent;
        }
    }

    Rig &m_rig;
    std::unique_ptr<QProcess> m_process = childProcess();
};

// The unattended options: English, this configuration, this schedule, then `more`.
inline QStringList autorunArgs(const QString &config, const QString &schedule,
                               const QStringList &more = {})
{
    return QStringList{QStringLiteral("-e"),
                       QStringLiteral("-c"),
                       config,
                       QStringLiteral("-load"),
                       schedule,
                       QStringLiteral("-autorun"),
                       QStringLiteral("-autorun-timeout"),
                       QStringLiteral("30")} +
           more;
}

// The text of the one file in the rig's folder matching `pattern` ("run-*.csv").
inline QByteArray onlyFile(const Rig &rig, const QString &pattern)
{
    const QStringList found = QDir(rig.path(QString())).entryList({pattern}, QDir::Files);
    return found.size() == 1 ? fileText(rig.path(found.first())) : QByteArray();
}

} // namespace e2e
