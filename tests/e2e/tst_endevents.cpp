// Unattended runs against stand-in targets whose end events come late or never: a late end of
// a stopped measurement is not taken for the next one, a lost end ends the entry once its hold
// passes the entry's own limit or is released with "release", and an entry measured again
// writes a data file of its own. None of these is "ended well" for the exit status.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "runrig.h"

using namespace e2e;

namespace
{

// One vimbrel -autorun process; its output is read while waiting.
class Batch
{
public:
    explicit Batch(Rig &rig) : m_rig(rig) {}
    ~Batch() { endProcess(*m_process); }

    bool start(const QString &config, const QString &schedule)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_rig.path(QStringLiteral("data")));
        m_process->setProcessEnvironment(env);
        m_process->setStandardErrorFile(m_rig.path(QStringLiteral("vimbrel.err")));
        m_process->setWorkingDirectory(m_rig.path(QString()));
        m_process->start(QStringLiteral(E2E_VIMBREL),
                         {QStringLiteral("-e"), QStringLiteral("-c"), config,
                          QStringLiteral("-load"), schedule, QStringLiteral("-autorun"),
                          QStringLiteral("-autorun-timeout"), QStringLiteral("30"),
                          QStringLiteral("-confirm-prompts")});
        return m_process->waitForStarted(StartMs);
    }
    bool waitForOutput(const QByteArray &text, int ms = RunMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            output += m_process->readAllStandardOutput();
            if (output.contains(text))
                return true;
            if (clock.elapsed() > ms || m_process->state() == QProcess::NotRunning)
                return false;
            m_process->waitForReadyRead(50);
        }
    }
    void writeLine(const QByteArray &line) { m_process->write(line + '\n'); }
    bool finish(int ms = RunMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_process->state() != QProcess::NotRunning) {
            if (clock.elapsed() > ms)
                return false;
            output += m_process->readAllStandardOutput();
            m_process->waitForReadyRead(50);
        }
        output += m_process->readAllStandardOutput();
        return m_process->exitStatus() == QProcess::NormalExit;
    }
    int exitCode() const { return m_process->exitCode(); }
    QString explain() const { return QString::fromUtf8(output.right(4000)); }
    QByteArray output;

private:
    Rig &m_rig;
    std::unique_ptr<QProcess> m_process = childProcess();
};

// The run report of the rig's run, as text.
QByteArray runReport(const Rig &rig)
{
    const QStringList reports =
        QDir(rig.path(QString())).entryList({QStringLiteral("run-*.csv")}, QDir::Files);
    return reports.size() == 1 ? fileText(rig.path(reports.first())) : QByteArray();
}

QString copperRow(const QString &times)
{
    return row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
               QStringLiteral("CuO_A"), QStringLiteral("Quick"), times);
}

} // namespace

class TestEndEvents : public QObject
{
    Q_OBJECT
private slots:
    void lateEndAfterTheServerCameBackIsNotTakenForTheNext();
    void lostEndPastTheHoldLimitEndsTheEntry();
    void lostEndReleasedOnStandardInput();
};

// The server is killed during a measurement of 20 s (by the time scale) and comes back; the
// target, still measuring, gets "Stop" and sends the end 1.5 s later. That end is the stopped
// measurement's: the entry is measured again, into CuO_A_2, only after it.
void TestEndEvents::lateEndAfterTheServerCameBackIsNotTakenForTheNext()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget(
        {QStringLiteral("--reconnect"), QStringLiteral("--late-end"), QStringLiteral("1500")}));
    Batch run(rig);
    QVERIFY2(run.start(rig.writeConfig({QStringLiteral("TARVO_RECONNECT_SEC 0.2"),
                                        QStringLiteral("TARVO_RECONNECT_MAX_SEC 1")}),
                       rig.writeSchedule({copperRow(QStringLiteral("2000"))})),
             E2E_VIMBREL);
    QVERIFY2(rig.waitForCommand(QStringLiteral("Start")), qPrintable(run.explain()));
    QVERIFY(rig.restartServer());
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains("The run ended, but not every entry ended well: entry 1: measured "
                                 "again (Measured again after an interruption, into [CuO_A_2].)"),
             qPrintable(run.explain()));
    const qsizetype ended = run.output.indexOf("The measurement that was stopped has ended.");
    QVERIFY2(ended > 0, qPrintable(run.explain()));
    QVERIFY2(!run.output.contains("is not counted"), qPrintable(run.explain()));

    // After the come-back: "Stop", the question, and the entry again only after the late end.
    const QStringList commands = rig.commands(0);
    const qsizetype again = commands.indexOf(QStringLiteral("SetAutoModeEnable 0"), 2);
    QVERIFY2(again > 0, qPrintable(commands.join('\n')));
    QCOMPARE(commands.mid(again - 1, 4),
             (QStringList{"Stop", "SetAutoModeEnable 0", "IsBusy", "SelectAtom 29"}));
    QCOMPARE(commands.mid(again).filter(QStringLiteral("SetXafsFileName")),
             QStringList{"SetXafsFileName CuO_A_2"});
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    // The late end came before the second attempt's settings went out.
    QVERIFY2(ended < run.output.indexOf("SetXafsFileName CuO_A_2"), qPrintable(run.explain()));

    const QByteArray report = runReport(rig);
    QVERIFY2(report.contains("\nentry,1,CuO A,1,Cu-K,CuO_A_2,") &&
                 report.contains(",measured again,"),
             report.constData());
}

// The target never sends the end of the measurement: once the hold passes the entry's estimate
// (1 s by its settings) times 1 plus 1 s, "Stop" goes out and the entry ends in error.
void TestEndEvents::lostEndPastTheHoldLimitEndsTheEntry()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget({QStringLiteral("--lose-end"), QStringLiteral("1")}));
    Batch run(rig);
    QVERIFY2(run.start(rig.writeConfig({QStringLiteral("HOLD_LIMIT_FACTOR 1"),
                                        QStringLiteral("HOLD_LIMIT_MARGIN_SEC 1"),
                                        QStringLiteral("EST_ENTRY_OVERHEAD_SEC 0"),
                                        QStringLiteral("EST_POINT_OVERHEAD_SEC 0")}),
                       rig.writeSchedule({copperRow(QStringLiteral("1"))})),
             E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains("Entry 1: \"In XAFS Meas\" has held the run since ") &&
                 run.output.contains(", longer than 2 s (the entry's estimate of 1 s times 1 "
                                     "plus 1 s); \"Stop\" is sent and the entry ends."),
             qPrintable(run.explain()));
    const QStringList commands = rig.commands();
    QCOMPARE(commands.mid(commands.size() - 2), (QStringList{"Start", "Stop"}));
    const QByteArray report = runReport(rig);
    QVERIFY2(report.contains("\nentry,1,CuO A,1,Cu-K,CuO_A,") &&
                 report.contains(",error,\"Entry 1: \"\"In XAFS Meas\"\" has held the run since"),
             report.constData());
}

// The wait warning comes after 1 s; "release" on standard input releases the end of the
// measurement: "Stop" goes to the target, the run goes on to its end, and the entry is
// reported "end released", with exit status 1.
void TestEndEvents::lostEndReleasedOnStandardInput()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget({QStringLiteral("--lose-end"), QStringLiteral("1")}));
    Batch run(rig);
    QVERIFY2(run.start(rig.writeConfig({QStringLiteral("WAIT_WARNING_SEC 1"),
                                        QStringLiteral("HOLD_LIMIT_FACTOR 0")}),
                       rig.writeSchedule({copperRow(QStringLiteral("1")),
                                          row(QStringLiteral("1"), QStringLiteral("CuO B"),
                                              QStringLiteral("Cu"), QStringLiteral("CuO_B"))})),
             E2E_VIMBREL);
    QVERIFY2(run.waitForOutput("\"In XAFS Meas\" has held the run since"),
             qPrintable(run.explain()));
    run.writeLine("release");
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains("Released by the operator: \"In XAFS Meas\" (held since "),
             qPrintable(run.explain()));
    QVERIFY2(run.output.contains("The run ended, but not every entry ended well: entry 1: end of "
                                 "measurement released."),
             qPrintable(run.explain()));
    // The release's "Stop", then the second entry, measured to its end.
    const QList<QStringList> entries = perEntry(rig.commands());
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].mid(entries[0].size() - 2), (QStringList{"Start", "Stop"}));
    QVERIFY(entries[1].contains(QStringLiteral("SetXafsFileName CuO_B")));
    QCOMPARE(entries[1].last(), QStringLiteral("Stop"));
    const QByteArray report = runReport(rig);
    QVERIFY2(report.contains(",end released,The end of the measurement was released by the "
                             "operator.") &&
                 report.contains("\nentry,2,CuO B,1,Cu-K,CuO_B,") &&
                 report.contains(",ended well,"),
             report.constData());
}

QTEST_MAIN(TestEndEvents)
#include "tst_endevents.moc"
