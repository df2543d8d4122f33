// The server or the target lost in the middle of a run, with our stand-in server and target
// as real processes on 127.0.0.1: the program stays up, says what happened, holds the run,
// and finishes the schedule once the lost part is back and the operator resumes.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "../mainframe/entryform.h"
#include "fakeserver.h"
#include "faultsrig.h"
#include "schedule/entrystyle.h"

using namespace faults;

class TestFaultsNetwork : public QObject, private FaultsRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serverKilledMidMeasurement();
    void serverKilledWhilePromptsWait();
    void targetKilledMidMeasurement();

private:
    // Stop, then Resume from the beginning of the entry, and wait for the schedule's end.
    void resumeToTheEnd();
};

void TestFaultsNetwork::initTestCase()
{
    setUpRig();
}

void TestFaultsNetwork::init()
{
    newProcesses();
}

void TestFaultsNetwork::cleanup()
{
    stopAll();
}

void TestFaultsNetwork::resumeToTheEnd()
{
    m_program->press("Stop");
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->finishes.isEmpty(), 10000);
    const int before = int(m_program->finishes.size());
    m_program->chooseResume("ResumeFromInit");
    m_program->press("Resume");
    QTRY_VERIFY_WITH_TIMEOUT(m_program->finishes.size() > before, 30000);
    QCOMPARE(m_program->finishes.last(), true);
    QVERIFY(m_program->executed.contains(1)); // the second entry ran
    QCOMPARE(m_program->currentNo(), QStringLiteral("-"));
    QCOMPARE(backgroundOf(formOf(m_program->body->schedule().last())),
             QColor(176, 192, 192)); // ended well
}

void TestFaultsNetwork::serverKilledMidMeasurement()
{
    startRunUntilFirstMeasurement();
    if (QTest::currentTestFailed())
        return;

    m_server->killHard();
    QTRY_COMPARE_WITH_TIMEOUT(m_program->statusText(), QStringLiteral("Disconnected"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->logText().contains(QStringLiteral("Disconnected from Tarvo")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->logText().contains(
            QStringLiteral("Not connected to Tarvo: the run holds until the connection is back.")),
        10000);
    // Whether the target is still there is unknown now.
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    // The target finishes its measurement meanwhile; the run waits where it was.
    QTRY_VERIFY_WITH_TIMEOUT(m_target->saw("connecting again"), 10000);
    m_target->output.clear();
    QVERIFY(m_program->finishes.isEmpty());
    QCOMPARE(m_program->currentNo(), QStringLiteral("1"));
    QVERIFY(m_program->stageName() != QStringLiteral("Not In Exec"));

    // The same server comes back on the same port; the operator presses Connect.
    SimProcess again;
    QCOMPARE(startServer(again, m_keys, m_port), m_port);
    m_program->client()->connectToTarvo();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->client()->isConnected(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(m_target->saw("logged in as Dorvak"), 10000); // the target is back too
    QTRY_VERIFY_WITH_TIMEOUT(m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->logText().contains(QStringLiteral(
            "Connected to Tarvo again: flags from before the interruption are not trusted; "
            "\"Stop\" is sent and entry 1 is measured again from its first stage.")),
        10000);
    resumeToTheEnd();
    QVERIFY(readAllText(transcript(1)).contains(QStringLiteral("SetXafsFileName faultB")));
}

// The operator answers the prompts while the server is away: the run must not send its next
// stages into nothing, but hold and go on by itself once the connection is back.
void TestFaultsNetwork::serverKilledWhilePromptsWait()
{
    startServerAndTarget();
    if (QTest::currentTestFailed())
        return;
    m_program = std::make_unique<Program>(false);
    QVERIFY(m_program->body->loadScheduleFile(m_dir.filePath(QStringLiteral("two.csv"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    QSignalSpy sent(m_program->client(), &Tarvo::sendingAskToTarvo);
    m_program->press("Go");
    QTRY_COMPARE_WITH_TIMEOUT(m_program->body->prompter()->pendingCount(), 3, 10000);

    m_server->killHard();
    QTRY_COMPARE_WITH_TIMEOUT(m_program->statusText(), QStringLiteral("Disconnected"), 10000);
    QCOMPARE(m_program->confirmPrompts(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->logText().contains(
            QStringLiteral("Not connected to Tarvo: the run holds until the connection is back.")),
        10000);
    // The stage field says where the run stands and what it waits for.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->stageName() == QStringLiteral("Initialize · waiting: connection to Tarvo") ||
            m_program->stageName() ==
                QStringLiteral("Move Mono. and S. Holder · waiting: connection to Tarvo"),
        10000);
    for (const QList<QVariant> &s : sent)
        QVERIFY2(!s.at(0).toString().startsWith(QStringLiteral("Tarvo is not ready")),
                 qPrintable(s.at(0).toString()));

    SimProcess again;
    QCOMPARE(startServer(again, m_keys, m_port), m_port);
    m_program->client()->connectToTarvo();
    QTRY_VERIFY_WITH_TIMEOUT(m_program->client()->isConnected(), 10000);
    m_program->body->prompter()->show();
    // No Stop, no Resume: the held run goes on and reaches its end (the second entry's prompt
    // is answered as it comes).
    QTRY_VERIFY_WITH_TIMEOUT((m_program->confirmPrompts(), !m_program->finishes.isEmpty()), 30000);
    QCOMPARE(m_program->finishes, QList<bool>{true});
    QCOMPARE(m_program->executed, (QList<int>{0, 1}));
    const QString received = readAllText(transcript(1));
    QVERIFY(received.contains(QStringLiteral("SetCurrentEnergy")));
    QVERIFY(received.contains(QStringLiteral("SetXafsFileName faultB")));
    for (const QList<QVariant> &s : sent)
        QVERIFY2(!s.at(0).toString().startsWith(QStringLiteral("Tarvo is not ready")),
                 qPrintable(s.at(0).toString()));
}

void TestFaultsNetwork::targetKilledMidMeasurement()
{
    startRunUntilFirstMeasurement();
    if (QTest::currentTestFailed())
        return;

    m_target->killHard();
    QTRY_VERIFY_WITH_TIMEOUT(!m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->logText().contains(QStringLiteral("Dorvak disconnected from Tarvo")), 10000);
    QVERIFY(m_program->client()->isConnected());
    QVERIFY(m_program->finishes.isEmpty());
    QCOMPARE(m_program->currentNo(), QStringLiteral("1"));
    QVERIFY(m_program->panel()->isOn(
        ExecCtrl::InXAFSMeas)); // still waiting for the end of the measurement
    QTRY_VERIFY_WITH_TIMEOUT(m_program->logText().contains(QStringLiteral(
                                 "Dorvak is not connected: the run holds until it is back.")),
                             10000);

    // The target is started again and logs in; the server tells its subscribers.
    SimProcess again;
    QVERIFY(
        startTarget(again, m_port, m_keys + QStringLiteral("/Dorvak.key"), 0.05, transcript(2)));
    QTRY_VERIFY_WITH_TIMEOUT(m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    QVERIFY(m_program->logText().contains(QStringLiteral("Dorvak connected to Tarvo")));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_program->logText().contains(QStringLiteral(
            "Dorvak is connected again: flags from before the interruption are not trusted; "
            "\"Stop\" is sent and entry 1 is measured again from its first stage.")),
        10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        readAllText(transcript(2)).contains(QStringLiteral("Dorvak.remote RemoteOn")), 10000);
    resumeToTheEnd();
    const QString second = readAllText(transcript(2));
    QVERIFY(second.contains(QStringLiteral("SetXafsFileName faultA"))); // the lost entry again
    QVERIFY(second.contains(QStringLiteral("SetXafsFileName faultB")));
}

QTEST_MAIN(TestFaultsNetwork)
#include "tst_faultsnetwork.moc"
