// Unattended runs against the stand-in target refusing a command of the second entry, by an
// "Er:" answer, an EvErrRemote event or both, and answering GetBlockNum with a count that is
// none or another than the entry's: the entry ends in error with the target's text (exit 1),
// or the other count is noted; a refused command the run waits on leaves no hold.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>

#include "runrig.h"

using namespace e2e;

namespace
{

// One unattended vimbrel process that confirms its prompts itself.
class AutoRun
{
public:
    explicit AutoRun(Rig &rig) : m_rig(rig) {}
    ~AutoRun() { endProcess(*m_process); }

    bool start(const QString &config, const QString &schedule)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_rig.path(QStringLiteral("data")));
        m_process->setProcessEnvironment(env);
        m_process->setStandardOutputFile(m_rig.path(QStringLiteral("vimbrel.out")));
        m_process->setStandardErrorFile(m_rig.path(QStringLiteral("vimbrel.err")));
        m_process->setWorkingDirectory(m_rig.path(QString()));
        m_process->start(QStringLiteral(E2E_VIMBREL),
                         {QStringLiteral("-e"), QStringLiteral("-c"), config,
                          QStringLiteral("-load"), schedule, QStringLiteral("-autorun"),
                          QStringLiteral("-autorun-timeout"), QStringLiteral("30"),
                          QStringLiteral("-confirm-prompts")});
        return m_process->waitForStarted(StartMs);
    }
    // Waits for the process to end by itself; false after the run's limit (a hold).
    bool finish()
    {
        const bool ended = m_process->waitForFinished(RunMs);
        output = QString::fromUtf8(fileText(m_rig.path(QStringLiteral("vimbrel.out"))));
        return ended && m_process->exitStatus() == QProcess::NormalExit;
    }
    int exitCode() const { return m_process->exitCode(); }
    QByteArray explain() const
    {
        return (output.right(3000) + QStringLiteral("\n--- stderr:\n") +
                QString::fromUtf8(fileText(m_rig.path(QStringLiteral("vimbrel.err"))).right(2000)))
            .toUtf8();
    }
    // The run report's lines.
    QStringList report() const
    {
        const QStringList files =
            QDir(m_rig.path(QString())).entryList({QStringLiteral("run-*.csv")}, QDir::Files);
        if (files.size() != 1)
            return {};
        return QString::fromUtf8(fileText(m_rig.path(files.first())))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString output;

private:
    Rig &m_rig;
    std::unique_ptr<QProcess> m_process = childProcess();
};

// Copper K (quick), iron with three user blocks of its own, zinc K (quick).
QStringList withUserBlocks()
{
    return {row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
                QStringLiteral("CuO_A")),
            QStringLiteral("2,Fe foil,Fe foil,,Fefoil_K,Fe,K,N,N,-,Step,Trans,User,XAFS,,0.1,3,eV,"
                           "6912,18,10,7092,80,0.5,7132,80,3.5,7412,,"),
            row(QStringLiteral("3"), QStringLiteral("ZnO"), QStringLiteral("Zn"),
                QStringLiteral("ZnO_K"))};
}

// A text as a quoted item of the report holds it.
QString inReport(QString text)
{
    return text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
}

// The report line of entry `number`.
QString reportLine(const QStringList &report, int number)
{
    for (const QString &line : report)
        if (line.startsWith(QStringLiteral("entry,%1,").arg(number)))
            return line;
    return QString();
}

} // namespace

class TestRefusals : public QObject
{
    Q_OBJECT
private slots:
    void refusalEndsTheEntryInError_data();
    void refusalEndsTheEntryInError();
    void refusedWaitLeavesNoHold_data();
    void refusedWaitLeavesNoHold();
    void blockCountThatIsNoneEndsTheEntry_data();
    void blockCountThatIsNoneEndsTheEntry();
    void otherBlockCountIsNotedAndTheRunGoesOn();
    void refusedInitialCommandsDoNotCount();

private:
    // Runs the schedule against a target with `faults`; false when the rig did not start.
    bool run(Rig &rig, AutoRun &autoRun, const QStringList &faults,
             const QStringList &rows = withUserBlocks(), const QStringList &config = {});
};

bool TestRefusals::run(Rig &rig, AutoRun &autoRun, const QStringList &faults,
                       const QStringList &rows, const QStringList &config)
{
    return rig.valid() && rig.startServer() && rig.startTarget(faults) &&
           autoRun.start(rig.writeConfig(config), rig.writeSchedule(rows));
}

void TestRefusals::refusalEndsTheEntryInError_data()
{
    QTest::addColumn<QString>("fault");   // what --refuse and --refuse-event name
    QTest::addColumn<QString>("command"); // the command of entry 2 as the target got it
    QTest::addColumn<int>("kind");        // 0 Er: answer, 1 EvErrRemote, 2 both
    // The commands as entry 2 is the first to send them (entry 1 sends one file name, one
    // mode and one comment).
    const QList<std::pair<QString, QString>> refused{
        {"SetBlock 1:1", "SetBlock 1 7092 7132 0 0.1 80"},
        {"SetXafsFileName:2", "SetXafsFileName Fefoil_K"},
        {"SelectXafsMeasMode:2", "SelectXafsMeasMode 3"},
        {"SetBlockNum:1", "SetBlockNum 3"},
        {"SetBlockUnit:1", "SetBlockUnit 0"},
        {"SetXafsMeasComment:2", "SetXafsMeasComment Fe foil"},
    };
    const char *kinds[] = {"by answer", "by event", "by answer and event"};
    for (int kind = 0; kind < 3; ++kind) {
        for (const auto &r : refused)
            QTest::addRow("%s %s", qPrintable(r.second.section(' ', 0, 0)), kinds[kind])
                << r.first << r.second << kind;
    }
}

void TestRefusals::refusalEndsTheEntryInError()
{
    QFETCH(QString, fault);
    QFETCH(QString, command);
    QFETCH(int, kind);
    QStringList faults;
    if (kind != 1)
        faults << QStringLiteral("--refuse") << fault;
    if (kind != 0)
        faults << QStringLiteral("--refuse-event") << fault;
    Rig rig;
    AutoRun autoRun(rig);
    QVERIFY(run(rig, autoRun, faults));
    QVERIFY2(autoRun.finish(), autoRun.explain().constData());
    QCOMPARE(autoRun.exitCode(), 1);
    QVERIFY2(autoRun.output.contains("The run ended with an error."), autoRun.explain());

    const QString byAnswer = QStringLiteral("Entry 2: Dorvak refused \"%1\": Er: %1 refused on "
                                            "purpose.")
                                 .arg(command);
    const QString byEvent =
        QStringLiteral("Entry 2: Dorvak reported an error: %1: refused on purpose.").arg(command);
    // With both, the answer comes first. A block count refused by the event alone is not set,
    // so the target's refusal of the first block, answered at once, may end the entry before the
    // event arrives: either is the target's own word.
    QStringList told{kind == 1 ? byEvent : byAnswer};
    if (kind == 1 && command.startsWith(QLatin1String("SetBlockNum")))
        told << QStringLiteral("Entry 2: Dorvak refused \"SetBlock 0 6912 7092 0 0.1 18\": Er: "
                               "Block 0 is beyond the block count.");
    const auto found = std::find_if(told.cbegin(), told.cend(), [&](const QString &text) {
        return autoRun.output.contains(text);
    });
    QVERIFY2(found != told.cend(), autoRun.explain());
    const QString said = *found;
    if (kind != 1) {
        QVERIFY2(autoRun.output.contains(
                     QStringLiteral("**** Dorvak.remote refused %1: Er: %2 refused on purpose.")
                         .arg(command.section(' ', 0, 0), command)),
                 autoRun.explain());
    }

    // The third entry was never begun; the run ended with "Stop".
    const QStringList commands = rig.commands();
    QCOMPARE(perEntry(commands).size(), 2);
    QVERIFY(perEntry(commands).at(1).contains(command));
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    // The target answers each command: "Start" waits for those answers, so a refused command
    // is known before anything is measured. An event alone may come after the last answer.
    if (kind != 1 || command.startsWith(QLatin1String("SetBlockNum")))
        QCOMPARE(countOf(perEntry(commands).at(1), QStringLiteral("Start")), 0);

    const QStringList report = autoRun.report();
    QVERIFY2(reportLine(report, 1).contains(",ended well,"), qPrintable(report.join('\n')));
    QVERIFY2(reportLine(report, 2).contains(",error,"), qPrintable(report.join('\n')));
    QVERIFY2(reportLine(report, 2).contains(inReport(said)), qPrintable(report.join('\n')));
    QVERIFY(reportLine(report, 3).isEmpty());
}

void TestRefusals::refusedWaitLeavesNoHold_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("said");
    QTest::newRow("Start by answer")
        << QStringList{"--refuse", "Start:2"}
        << "Entry 2: Dorvak refused \"Start\": Er: Start refused on purpose.";
    QTest::newRow("Start by event")
        << QStringList{"--refuse-event", "Start:2"}
        << "Entry 2: Dorvak reported an error: Start: refused on purpose.";
    QTest::newRow("SetCurrentEnergy by answer")
        << QStringList{"--refuse", "SetCurrentEnergy:2"}
        << "Entry 2: Dorvak refused \"SetCurrentEnergy 6.912\": Er: SetCurrentEnergy 6.912 "
           "refused on purpose.";
    QTest::newRow("SetCurrentEnergy by event")
        << QStringList{"--refuse-event", "SetCurrentEnergy:2"}
        << "Entry 2: Dorvak reported an error: SetCurrentEnergy 6.912: refused on purpose.";
}

// Before, the run waited for ever for the events a refused command never brings.
void TestRefusals::refusedWaitLeavesNoHold()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, said);
    Rig rig;
    AutoRun autoRun(rig);
    QVERIFY(run(rig, autoRun, faults));
    QVERIFY2(autoRun.finish(), autoRun.explain().constData());
    QCOMPARE(autoRun.exitCode(), 1);
    QVERIFY2(autoRun.output.contains(said), autoRun.explain());
    QVERIFY2(!autoRun.output.contains("has held the run"), autoRun.explain());
    QCOMPARE(perEntry(rig.commands()).size(), 2);
    QCOMPARE(rig.commands().last(), QStringLiteral("Stop"));
    QVERIFY(reportLine(autoRun.report(), 2).contains(inReport(said)));
}

void TestRefusals::blockCountThatIsNoneEndsTheEntry_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("0") << "0";
    QTest::newRow("not a number") << "many";
}

void TestRefusals::blockCountThatIsNoneEndsTheEntry()
{
    QFETCH(QString, answer);
    Rig rig;
    AutoRun autoRun(rig);
    QVERIFY(run(rig, autoRun, {QStringLiteral("--block-count"), answer}, threeEntries()));
    QVERIFY2(autoRun.finish(), autoRun.explain().constData());
    QCOMPARE(autoRun.exitCode(), 1);
    const QString said = QStringLiteral("Entry 1: Dorvak answered GetBlockNum with [%1], not a "
                                        "block count; no measuring time can be set.")
                             .arg(answer);
    QVERIFY2(autoRun.output.contains(said), autoRun.explain());
    // Nothing measured with another entry's times.
    const QStringList commands = rig.commands();
    QCOMPARE(countOf(commands, QStringLiteral("SetMeasTime")), 0);
    QCOMPARE(countOf(commands, QStringLiteral("Start")), 0);
    QCOMPARE(perEntry(commands).size(), 1);
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    QVERIFY(reportLine(autoRun.report(), 1).contains(said));
}

// The quick standard set is one block; a target that counts three gets three measuring times,
// and the report says so.
void TestRefusals::otherBlockCountIsNotedAndTheRunGoesOn()
{
    Rig rig;
    AutoRun autoRun(rig);
    QVERIFY(
        run(rig, autoRun, {QStringLiteral("--block-count"), QStringLiteral("3")}, threeEntries()));
    QVERIFY2(autoRun.finish(), autoRun.explain().constData());
    QCOMPARE(autoRun.exitCode(), 0);
    const QString note = QStringLiteral(
        "Dorvak reports 3 blocks, the entry has 1; measuring times are sent for the 3 blocks.");
    for (int n = 1; n <= 3; ++n) {
        QVERIFY2(autoRun.output.contains(QStringLiteral("Entry %1: %2").arg(n).arg(note)),
                 autoRun.explain());
        const QString line = reportLine(autoRun.report(), n);
        QVERIFY2(line.contains(",ended well,") && line.contains(note), qPrintable(line));
    }
    for (const QStringList &entry : perEntry(rig.commands()))
        QCOMPARE(countOf(entry, QStringLiteral("SetMeasTime")), 3);
}

// What the target refuses of the commands sent as it connects is logged, but is no entry's.
void TestRefusals::refusedInitialCommandsDoNotCount()
{
    Rig rig;
    AutoRun autoRun(rig);
    QVERIFY(run(rig, autoRun,
                {QStringLiteral("--refuse"), QStringLiteral("RemoteOn"), QStringLiteral("--refuse"),
                 QStringLiteral("SelectAtom 1")},
                threeEntries(),
                {QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET Dorvak.remote SelectAtom 1")}));
    QVERIFY2(autoRun.finish(), autoRun.explain().constData());
    QCOMPARE(autoRun.exitCode(), 0);
    QVERIFY2(autoRun.output.contains("**** Dorvak.remote refused RemoteOn: Er: RemoteOn refused "
                                     "on purpose."),
             autoRun.explain());
    QVERIFY2(autoRun.output.contains("**** Dorvak.remote refused SelectAtom: Er: SelectAtom 1 "
                                     "refused on purpose."),
             autoRun.explain());
    QCOMPARE(countOf(rig.commands(), QStringLiteral("Start")), 3);
}

QTEST_GUILESS_MAIN(TestRefusals)
#include "tst_refusals.moc"
