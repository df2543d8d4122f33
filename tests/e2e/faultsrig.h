#pragma once
// The stand-in server and target as processes and the main window running the two-entry
// schedule against them, in a folder of the test's own, for the fault tests of a run.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "faultsbody.h"
#include "simprocesses.h"

namespace faults
{

// The commands a target received, in order, as the text after "Pelmot>Dorvak.remote ".
inline QStringList commandsIn(const QString &transcript)
{
    static const QString prefix = QStringLiteral("Pelmot>Dorvak.remote ");
    QStringList commands;
    for (const QString &line : readAllText(transcript).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            commands << line.mid(prefix.size());
    return commands;
}

// A base of the test class: setUpRig() from initTestCase(), newProcesses() from init() and
// stopAll() from cleanup().
class FaultsRig
{
protected:
    // The folder is also the working folder: the program's log and history files land there.
    void setUpRig()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(setUpProgram());
        m_keys = m_dir.filePath(QStringLiteral("keys"));
        writeKeys(m_keys, QStringLiteral("pelmot-key"), QStringLiteral("dorvak-key"));
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QFile schedule(m_dir.filePath(QStringLiteral("two.csv")));
        QVERIFY(schedule.open(QIODevice::WriteOnly));
        schedule.write(twoEntrySchedule());
    }
    void newProcesses()
    {
        m_server = std::make_unique<SimProcess>();
        m_target = std::make_unique<SimProcess>();
        for (int n = 1; n <= 3; ++n)
            QFile::remove(transcript(n));
    }
    void stopAll()
    {
        m_program.reset();
        m_target.reset();
        m_server.reset();
    }

    // The target writes transcript(1); a target started again by the test, the next one.
    QString transcript(int n = 1) const
    {
        return m_dir.filePath(QStringLiteral("dorvak-%1.txt").arg(n));
    }

    void startServerAndTarget()
    {
        m_port = startServer(*m_server, m_keys);
        QVERIFY(m_port != 0);
        QVERIFY(startTarget(*m_target, m_port, m_keys + QStringLiteral("/Dorvak.key"), m_timeScale,
                            transcript(1), m_targetLogsInAgain));
        QTRY_VERIFY_WITH_TIMEOUT(m_target->saw("logged in as Dorvak"), 10000);
        pointClientAt(m_port, m_keys + QStringLiteral("/Pelmot.key"));
    }
    // Server, target and main window up (the window shown when `shown`), the schedule loaded
    // and started; returns when the target has taken the Start of the first entry.
    void startRunUntilFirstMeasurement(bool shown = false)
    {
        startServerAndTarget();
        if (QTest::currentTestFailed())
            return;
        m_program = std::make_unique<Program>();
        if (shown)
            m_program->body->show();
        QVERIFY(m_program->body->loadScheduleFile(m_dir.filePath(QStringLiteral("two.csv"))));
        QCOMPARE(m_program->body->schedule().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
        m_program->press("Go");
        QTRY_VERIFY_WITH_TIMEOUT(commandsIn(transcript(1)).contains(QStringLiteral("Start")),
                                 20000);
        QCOMPARE(m_program->currentNo(), QStringLiteral("1"));
    }

    // A quick scan of 40 s takes 2 s at this scale; the target logs in again after a loss.
    double m_timeScale = 0.05;
    bool m_targetLogsInAgain = true;

    QTemporaryDir m_dir;
    QString m_keys;
    quint16 m_port = 0;
    std::unique_ptr<SimProcess> m_server;
    std::unique_ptr<SimProcess> m_target;
    std::unique_ptr<Program> m_program;
};

} // namespace faults
