// Closing the main window during a run, with our stand-in server and target as real processes
// on 127.0.0.1: the operator is asked; confirmed, the target gets "Stop" before the program
// ends and the engine's thread ends cleanly; cancelled, the run goes on to its end.
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "../mainframe/entryform.h"
#include "faultsrig.h"
#include "mainframe/closeguard.h"
#include "schedule/entrystyle.h"

using namespace faults;

class TestCloseDuringRun : public QObject, private FaultsRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void confirmedCloseSendsStopAndEndsTheWorker();
    void cancelledCloseLetsTheRunEnd();
    void closeWhileIdleIsNotAsked();

private:
    // Closes the window as the operator does and waits for the question.
    QMessageBox *closeAndGetQuestion();
};

void TestCloseDuringRun::initTestCase()
{
    // A quick scan of 40 s takes 8 s at this scale: time to close the window during it.
    m_timeScale = 0.2;
    m_targetLogsInAgain = false;
    setUpRig();
}

void TestCloseDuringRun::init()
{
    newProcesses();
}

void TestCloseDuringRun::cleanup()
{
    stopAll();
}

QMessageBox *TestCloseDuringRun::closeAndGetQuestion()
{
    CloseGuard *guard = m_program->body->closeGuard();
    if (!guard)
        return nullptr;
    if (m_program->body->close())
        return nullptr;
    QTest::qWait(0);
    return guard->question() && guard->question()->isVisible() ? guard->question() : nullptr;
}

void TestCloseDuringRun::confirmedCloseSendsStopAndEndsTheWorker()
{
    startRunUntilFirstMeasurement(true);
    if (QTest::currentTestFailed())
        return;
    QSignalSpy closed(m_program->body.get(), &Body::closed);
    QMessageBox *question = closeAndGetQuestion();
    QVERIFY(question);
    QVERIFY(m_program->body->isVisible());
    QVERIFY(closed.isEmpty());
    QVERIFY(
        !commandsIn(transcript()).contains(QStringLiteral("Stop"))); // nothing before the answer

    question->button(QMessageBox::Yes)->click();
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    QVERIFY(!m_program->body->isVisible());
    QCOMPARE(m_program->finishes, QList<bool>{true});
    QThread *worker = m_program->body->engine()->thread();
    QVERIFY(worker->isFinished());
    QVERIFY(m_program->logText().contains(
        QStringLiteral("Closing during a run: \"Stop\" is sent to the target.")));
    // The program ends: the window and its client go at once.
    m_program.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!commandsIn(transcript()).isEmpty() &&
                                 commandsIn(transcript()).last() == QLatin1String("Stop"),
                             10000);
    const QStringList commands = commandsIn(transcript());
    QCOMPARE(commands.count(QStringLiteral("Start")), 1);
    QCOMPARE(commands.count(QStringLiteral("Stop")), 1);
}

void TestCloseDuringRun::cancelledCloseLetsTheRunEnd()
{
    startRunUntilFirstMeasurement(true);
    if (QTest::currentTestFailed())
        return;
    QMessageBox *question = closeAndGetQuestion();
    QVERIFY(question);
    question->button(QMessageBox::Cancel)->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_program->finishes.size(), 1, 60000);
    QCOMPARE(m_program->finishes, QList<bool>{true});
    QCOMPARE(m_program->executed, (QList<int>{0, 1}));
    QVERIFY(m_program->body->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(commandsIn(transcript()).count(QStringLiteral("Stop")), 1, 10000);
    QCOMPARE(commandsIn(transcript()).count(QStringLiteral("Start")), 2); // both entries measured
    QCOMPARE(backgroundOf(formOf(m_program->body->schedule().last())), QColor(176, 192, 192));
    // The run is over: closing now is not asked.
    QVERIFY(m_program->body->close());
}

void TestCloseDuringRun::closeWhileIdleIsNotAsked()
{
    const quint16 port = startServer(*m_server, m_keys);
    QVERIFY(port != 0);
    pointClientAt(port, m_keys + QStringLiteral("/Pelmot.key"));
    m_program = std::make_unique<Program>();
    m_program->body->show();
    QVERIFY(m_program->body->loadScheduleFile(m_dir.filePath(QStringLiteral("two.csv"))));
    QSignalSpy closed(m_program->body.get(), &Body::closed);
    QVERIFY(m_program->body->close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(!m_program->body->closeGuard()->question());
}

QTEST_MAIN(TestCloseDuringRun)
#include "tst_closeduringrun.moc"
