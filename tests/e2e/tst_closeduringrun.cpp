// Closing the main window during a run, with our stand-in server and target as real processes
// on 127.0.0.1: the operator is asked; confirmed, the target gets "Stop" before the program
// ends and the engine's thread ends cleanly; cancelled, the run goes on to its end.
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "faultsbody.h"
#include "mainframe/closeguard.h"
#include "simprocesses.h"

using namespace faults;

namespace {
QStringList commandsIn(const QString &transcript)
{
    static const QString prefix = QStringLiteral("Pelmot>Dorvak.remote ");
    QStringList commands;
    for (const QString &line : readAllText(transcript).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            commands << line.mid(prefix.size());
    return commands;
}
} // namespace

class TestCloseDuringRun : public QObject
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
    void startRunUntilFirstMeasurement();
    // Closes the window as the operator does and waits for the question.
    QMessageBox *closeAndGetQuestion();
    QString transcript() const { return m_dir.filePath(QStringLiteral("dorvak.txt")); }

    QTemporaryDir m_dir;
    QString m_keys;
    std::unique_ptr<SimProcess> m_server;
    std::unique_ptr<SimProcess> m_target;
    std::unique_ptr<Program> m_program;
};

void TestCloseDuringRun::initTestCase()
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

void TestCloseDuringRun::init()
{
    m_server = std::make_unique<SimProcess>();
    m_target = std::make_unique<SimProcess>();
    QFile::remove(transcript());
}

void TestCloseDuringRun::cleanup()
{
    m_program.reset();
    m_target.reset();
    m_server.reset();
}

void TestCloseDuringRun::startRunUntilFirstMeasurement()
{
    const quint16 port = startServer(*m_server, m_keys);
    QVERIFY(port != 0);
    // A quick scan of 40 s takes 8 s at this scale: time to close the window during it.
    QVERIFY(startTarget(*m_target, port, m_keys + QStringLiteral("/Dorvak.key"), 0.2, transcript()));
    QTRY_VERIFY_WITH_TIMEOUT(m_target->saw("logged in as Dorvak"), 10000);
    pointClientAt(port, m_keys + QStringLiteral("/Pelmot.key"));
    m_program = std::make_unique<Program>();
    m_program->body->show();
    QVERIFY(m_program->body->loadScheduleFile(m_dir.filePath(QStringLiteral("two.csv"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_program->panel()->isOn(ExecCtrl::TargetReady), 10000);
    m_program->press("Go");
    QTRY_VERIFY_WITH_TIMEOUT(commandsIn(transcript()).contains(QStringLiteral("Start")), 20000);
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
    startRunUntilFirstMeasurement();
    if (QTest::currentTestFailed())
        return;
    QSignalSpy closed(m_program->body.get(), &Body::closed);
    QMessageBox *question = closeAndGetQuestion();
    QVERIFY(question);
    QVERIFY(m_program->body->isVisible());
    QVERIFY(closed.isEmpty());
    QVERIFY(!commandsIn(transcript()).contains(QStringLiteral("Stop"))); // nothing before the answer

    question->button(QMessageBox::Yes)->click();
    QTRY_COMPARE_WITH_TIMEOUT(closed.size(), 1, 10000);
    QVERIFY(!m_program->body->isVisible());
    QCOMPARE(m_program->finishes, QList<bool>{true});
    QThread *worker = m_program->body->engine()->thread();
    QVERIFY(worker->isFinished());
    QVERIFY(m_program->logText().contains(QStringLiteral("Closing during a run: \"Stop\" is sent to the target.")));
    // The program ends: the window and its client go at once.
    m_program.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!commandsIn(transcript()).isEmpty() && commandsIn(transcript()).last() == QLatin1String("Stop"),
                             10000);
    const QStringList commands = commandsIn(transcript());
    QCOMPARE(commands.count(QStringLiteral("Start")), 1);
    QCOMPARE(commands.count(QStringLiteral("Stop")), 1);
}

void TestCloseDuringRun::cancelledCloseLetsTheRunEnd()
{
    startRunUntilFirstMeasurement();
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
    QCOMPARE(m_program->body->schedule().last()->styleSheet(), QStringLiteral("background-color: rgb(176, 192, 192);"));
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
