// The main window and unattended runs against stand-in targets whose end events come late or
// never: a late end of a stopped measurement is not taken for the next one, a lost end ends the
// entry once its hold passes the entry's own limit or is released with "release", and an entry
// measured again writes a data file of its own. None of these is "ended well" for the exit
// status.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "runrig.h"
#include "schedule/scheduleentry.h"
#include "windowconfig.h"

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
    void initTestCase();
    void cleanup();
    void lateEndAfterStopAndResumeIsAwaited_data();
    void lateEndAfterStopAndResumeIsAwaited();
    void lateEndAfterTheServerCameBackIsNotTakenForTheNext();
    void lostEndPastTheHoldLimitEndsTheEntry();
    void lostEndReleasedOnStandardInput();

private:
    int confirmPrompts();
    std::unique_ptr<Body> m_body;
};

void TestEndEvents::initTestCase()
{
    QVERIFY(setUpWindowConfig());
}

void TestEndEvents::cleanup()
{
    m_body.reset();
}

int TestEndEvents::confirmPrompts()
{
    const QList<Prompt *> pending = m_body->prompter()->prompts();
    for (Prompt *p : pending)
        p->confirm();
    return int(pending.size());
}

void TestEndEvents::lateEndAfterStopAndResumeIsAwaited_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("nextEntry"); // the first command of the entry resumed
    QTest::addColumn<QString>("dataFile");  // what the resumed entry writes
    QTest::newRow("This(Begin)") << "ResumeFromInit"
                                 << "SelectAtom 29"
                                 << "SetXafsFileName CuO_A_2";
    QTest::newRow("Next") << "ResumeFromNext"
                          << "SelectAtom 30"
                          << "SetXafsFileName ZnO_K";
}

// The window's Stop during a measurement of 20 s (by the time scale), whose end the target
// sends 1.5 s after the Stop, then Resume: the target is asked whether it still measures, and
// the resumed entry begins only after that late end; it then measures to its own end.
void TestEndEvents::lateEndAfterStopAndResumeIsAwaited()
{
    QFETCH(QString, mode);
    QFETCH(QString, nextEntry);
    QFETCH(QString, dataFile);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget({QStringLiteral("--late-end"), QStringLiteral("1500")}));
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfig(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    m_body = std::make_unique<Body>();
    QVERIFY(m_body->loadScheduleFile(rig.writeSchedule(
        {copperRow(QStringLiteral("2000")), row(QStringLiteral("2"), QStringLiteral("ZnO"),
                                                QStringLiteral("Zn"), QStringLiteral("ZnO_K"))})));
    QTRY_VERIFY_WITH_TIMEOUT(m_body->execCtrl()->isOn(ExecCtrl::TargetReady), StartMs);

    m_body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_body->prompter()->prompts().size(), 3, StartMs);
    QCOMPARE(confirmPrompts(), 3);
    QVERIFY(rig.waitForCommand(QStringLiteral("Start")));
    m_body->findChild<QPushButton *>(QStringLiteral("Stop"))->click();
    QVERIFY(rig.waitForCommand(QStringLiteral("Stop")));
    const int stopped = int(rig.commands().size());
    m_body->findChild<QRadioButton *>(mode)->setChecked(true);
    m_body->findChild<QPushButton *>(QStringLiteral("Resume"))->click();

    QElapsedTimer clock;
    clock.start();
    while (countOf(rig.commands(), QStringLiteral("Stop")) < 2 ||
           m_body->findChild<QLineEdit *>(QStringLiteral("CurrentNo"))->text() != "-") {
        QVERIFY2(clock.elapsed() < RunMs, qPrintable(rig.commands().join('\n')));
        confirmPrompts();
        QTest::qWait(20);
    }
    const QStringList after = rig.commands().mid(stopped);
    QVERIFY2(after.size() > 2, qPrintable(after.join('\n')));
    QCOMPARE(after.mid(0, 2), (QStringList{"IsBusy", nextEntry}));
    QVERIFY2(after.contains(dataFile), qPrintable(after.join('\n')));
    QCOMPARE(after.last(), QStringLiteral("Stop"));
    QCOMPARE(m_body->schedule().at(0)->text(EntryField::DataFile),
             mode == QLatin1String("ResumeFromInit") ? QStringLiteral("CuO_A_2")
                                                     : QStringLiteral("CuO_A"));
}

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
