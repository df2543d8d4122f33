// The target or the server lost while the engine waits for one of its events, with our
// stand-in server and target as real processes on 127.0.0.1: the window says what the run
// waits for, and a later Start measures from the beginning instead of waiting for an event
// that will never come.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "../mainframe/entryform.h"
#include "faultsrig.h"
#include "mainframe/runplanview.h"
#include "schedule/entrystyle.h"

using namespace faults;

namespace
{
const QColor EndedWellLook{176, 192, 192};

int countOf(const QStringList &commands, const QString &command)
{
    return int(std::count(commands.begin(), commands.end(), command));
}

// The commands that show where a run went: entries begun, moves, file names, starts and stops.
QStringList milestones(const QStringList &commands)
{
    static const QRegularExpression kept(QStringLiteral(
        "^(RemoteOn|SetAutoModeEnable 0|SelectAtom \\d+|SelectEdge \\d+|MoveSHolderTo .*|"
        "SetXafsFileName .*|Start|Stop)$"));
    QStringList m;
    for (const QString &c : commands)
        if (kept.match(c).hasMatch())
            m << c;
    return m;
}
} // namespace

class TestFaultsRestart : public QObject, private FaultsRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lostEndEventThenStartMeasuresFromTheBeginning();
    void targetRestartedMidMeasurementMeasuresTheEntryAgain();
    void serverRestartedMidMeasurementMeasuresTheEntryAgain();

private:
    // While the run holds for the server or the target, the window says so plainly.
    void checkHeldIsShown(const QString &stage, const QString &why);
    void checkNotHeld();
    // The commands after the target came back: "Stop" first, then the first entry from its
    // first stage, then the second, and "Stop" at the end.
    void checkMeasuredAgain(const QString &transcriptPath, int from = 0);
};

void TestFaultsRestart::initTestCase()
{
    setUpRig();
}

void TestFaultsRestart::init()
{
    newProcesses();
}

void TestFaultsRestart::cleanup()
{
    stopAll();
}

// The target is lost during a measurement, so its end event never comes. The operator stops
// the run, the target is started again, and Start runs the schedule from its first stage.
void TestFaultsRestart::lostEndEventThenStartMeasuresFromTheBeginning()
{
    startRunUntilFirstMeasurement();
    if (QTest::currentTestFailed())
        return;
    m_target->killHard();
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_program->stageName(),
                              QStringLiteral("In Meas. · waiting: Dorvak to connect"), 10000);
    QVERIFY(m_program->panel()->isOn(ExecCtrl::InXAFSMeas));
    m_program->press("Stop");
    QTRY_COMPARE_WITH_TIMEOUT(m_program->finishes, QList<bool>{true}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_program->stageName(), QStringLiteral("Not In Exec"), 10000);

    SimProcess again;
    QVERIFY(
        startTarget(again, m_port, m_keys + QStringLiteral("/Dorvak.key"), 0.05, transcript(2)));
    QTRY_VERIFY_WITH_TIMEOUT(m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    m_program->executed.clear();
    m_program->press("Go");
    QTRY_COMPARE_WITH_TIMEOUT(m_program->finishes.size(), 2, 30000);
    QCOMPARE(m_program->finishes.last(), true);
    QCOMPARE(m_program->executed, (QList<int>{0, 1}));
    QTRY_COMPARE_WITH_TIMEOUT(countOf(commandsIn(transcript(2)), QStringLiteral("Stop")), 1, 10000);
    QCOMPARE(milestones(commandsIn(transcript(2))),
             (QStringList{"RemoteOn", "SetAutoModeEnable 0", "SelectAtom 29", "SelectEdge 0",
                          "MoveSHolderTo 1", "SetXafsFileName faultA", "Start", "SelectAtom 30",
                          "SelectEdge 0", "MoveSHolderTo 2", "SetXafsFileName faultB", "Start",
                          "Stop"}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->panel()->isOn(ExecCtrl::InXAFSMeas), 10000);
    QCOMPARE(backgroundOf(formOf(m_program->body->schedule().last())), EndedWellLook);
    QCOMPARE(m_program->currentNo(), QStringLiteral("-"));
}

void TestFaultsRestart::checkHeldIsShown(const QString &stage, const QString &why)
{
    QLineEdit *field = m_program->body->findChild<QLineEdit *>(QStringLiteral("StageName"));
    QTRY_COMPARE_WITH_TIMEOUT(field->text(), stage, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(
        field->styleSheet(),
        QStringLiteral("background-color: rgb(255, 251, 135); color: rgb(0, 0, 0);"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_program->body->runPlanView()->remainingText().startsWith(
                                 QStringLiteral("Run held: %1 · Remaining ").arg(why)),
                             10000);
}

void TestFaultsRestart::checkNotHeld()
{
    QLineEdit *field = m_program->body->findChild<QLineEdit *>(QStringLiteral("StageName"));
    QCOMPARE(field->styleSheet(),
             QStringLiteral("background-color: rgb(255, 255, 224); color: rgb(0, 0, 0);"));
    QVERIFY(!m_program->body->runPlanView()->remainingText().contains(QStringLiteral("held")));
}

void TestFaultsRestart::checkMeasuredAgain(const QString &transcriptPath, int from)
{
    // The target writes its transcript as the lines come: the last "Stop" may still be on its way.
    QTRY_COMPARE_WITH_TIMEOUT(countOf(commandsIn(transcriptPath).mid(from), QStringLiteral("Stop")),
                              2, 10000);
    const QStringList afterComeBack = commandsIn(transcriptPath).mid(from);
    QCOMPARE(milestones(afterComeBack),
             (QStringList{"RemoteOn", "Stop", "SetAutoModeEnable 0", "SelectAtom 29",
                          "SelectEdge 0", "MoveSHolderTo 1", "SetXafsFileName faultA_2", "Start",
                          "SelectAtom 30", "SelectEdge 0", "MoveSHolderTo 2",
                          "SetXafsFileName faultB", "Start", "Stop"}));
    // Whether the stopped measurement is over is asked before anything of the entry goes out.
    QCOMPARE(afterComeBack.value(3), QStringLiteral("IsBusy"));
    // Both moves again, although the entry's own start and holder did not change.
    QCOMPARE(afterComeBack.value(6).section(QLatin1Char(' '), 0, 0),
             QStringLiteral("SetCurrentEnergy"));
    QCOMPARE(afterComeBack.value(7), QStringLiteral("MoveSHolderTo 1"));
    QCOMPARE(m_program->finishes, QList<bool>{true});
    QCOMPARE(m_program->executed, (QList<int>{0, 1}));
    QCOMPARE(backgroundOf(formOf(m_program->body->schedule().last())), EndedWellLook);
    QCOMPARE(m_program->currentNo(), QStringLiteral("-"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->panel()->isOn(ExecCtrl::InXAFSMeas), 10000);
}

// The target is killed during the first measurement and started again: without Stop or Resume,
// the new target gets "Stop", "SetAutoModeEnable 0" and the whole first entry again, and the run
// ends well.
void TestFaultsRestart::targetRestartedMidMeasurementMeasuresTheEntryAgain()
{
    startRunUntilFirstMeasurement();
    if (QTest::currentTestFailed())
        return;
    int firstEntryPrompts = 0;
    QObject context;
    connect(m_program->body->engine(), &Exec::newPrompt, &context, [this, &firstEntryPrompts] {
        if (m_program->executed.size() < 2)
            ++firstEntryPrompts;
    });
    m_target->killHard();
    checkHeldIsShown(QStringLiteral("In Meas. · waiting: Dorvak to connect"),
                     QStringLiteral("Dorvak is not connected"));
    QVERIFY(m_program->finishes.isEmpty());

    SimProcess again;
    QVERIFY(
        startTarget(again, m_port, m_keys + QStringLiteral("/Dorvak.key"), 0.05, transcript(2)));
    QTRY_COMPARE_WITH_TIMEOUT(m_program->finishes.size(), 1, 30000);
    QVERIFY(m_program->logText().contains(
        QStringLiteral("Dorvak is connected again: flags from before the interruption are not "
                       "trusted; \"Stop\" is sent and entry 1 "
                       "is measured again from its first stage.")));
    checkMeasuredAgain(transcript(2));
    QCOMPARE(firstEntryPrompts, 0); // the beamline was set for the first entry already
    checkNotHeld();
}

// The server is killed during the first measurement; the target goes on and ends it, but its
// end event is lost with the server. Once the server is back, the run does not wait for that
// event: the entry is measured again from its first stage and the run ends well.
void TestFaultsRestart::serverRestartedMidMeasurementMeasuresTheEntryAgain()
{
    startRunUntilFirstMeasurement();
    if (QTest::currentTestFailed())
        return;
    m_server->killHard();
    checkHeldIsShown(QStringLiteral("In Meas. · waiting: connection to Tarvo"),
                     QStringLiteral("Not connected to Tarvo"));
    QTRY_VERIFY_WITH_TIMEOUT(m_target->saw("connecting again"), 10000);
    const int sentBefore = int(commandsIn(transcript(1)).size());

    SimProcess server;
    QCOMPARE(startServer(server, m_keys, m_port), m_port);
    m_program->client()->connectToTarvo();
    QTRY_COMPARE_WITH_TIMEOUT(m_program->finishes.size(), 1, 30000);
    QVERIFY(m_program->logText().contains(
        QStringLiteral("flags from before the interruption are not trusted; \"Stop\" is sent and "
                       "entry 1 is measured again from its "
                       "first stage.")));
    checkMeasuredAgain(transcript(1), sentBefore);
    checkNotHeld();
}

QTEST_MAIN(TestFaultsRestart)
#include "tst_faultsrestart.moc"
