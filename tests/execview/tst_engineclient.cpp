/*
 * Checks how the engine's log lines get from its thread to a window, and how the connection test
 * of a client answers. The engine emits a line with its kind, connectEngineLog turns the kind into
 * a colour, and the receiver notes text, colour and thread. No run is started: the signals are
 * emitted by hand.
 */
#include <QtTest>

#include <QColor>
#include <QThread>

#include "exec/exec.h"
#include "execview/engineclient.h"
#include "execview/execlogcolour.h"
#include "msgclient/tarvo.h"

// Takes the log lines as the log window does.
class LogReceiver : public QObject
{
    Q_OBJECT
public:
    // The three lists grow together, so one index describes one line in all of them.
    QStringList lines;
    QList<QColor> colours;
    QList<QThread *> threads;
    void log(const QString &msg, const QColor &c)
    {
        lines << msg;
        colours << c;
        threads << QThread::currentThread();
    }
};

class TestEngineClient : public QObject
{
    Q_OBJECT
private slots:
    void logColours_data();
    void logColours();
    void logLinesReachTheWindowInTheirColours();
    void clientConnection();
};

void TestEngineClient::logColours_data()
{
    // The kind travels as an int and is cast back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("trace") << int(ExecLog::TraceLine) << QColor(255, 0, 0);
    QTest::newRow("note") << int(ExecLog::NoteLine) << QColor(0, 0, 0);
}

void TestEngineClient::logColours()
{
    QFETCH(int, kind);
    QFETCH(QColor, colour);
    QCOMPARE(execLogColour(ExecLog::Kind(kind)), colour);
}

// The engine's lines leave its thread with their kind and arrive in the window's thread with
// their colour, in the order they were sent.
void TestEngineClient::logLinesReachTheWindowInTheirColours()
{
    Exec::registerMetaTypes();
    QThread worker;
    auto *exec = new Exec;
    exec->moveToThread(&worker);
    worker.start();
    LogReceiver window;
    connectEngineLog(exec, &Exec::log, &window, &LogReceiver::log);
    connectEngineLog(exec, &Exec::traceLog, &window, &LogReceiver::log);
    // Queued, so that the lambda runs in the worker and the lines really cross threads.
    QMetaObject::invokeMethod(
        exec,
        [exec] {
            emit exec->log(QStringLiteral("note"), ExecLog::NoteLine);
            emit exec->traceLog(QStringLiteral("trace"), ExecLog::TraceLine);
        },
        Qt::QueuedConnection);
    // The wait also runs this thread's event loop, without which no line would be delivered.
    QTRY_COMPARE_WITH_TIMEOUT(window.lines.size(), 2, 10000);
    QCOMPARE(window.lines, (QStringList{QStringLiteral("note"), QStringLiteral("trace")}));
    QCOMPARE(window.colours, (QList<QColor>{QColor(0, 0, 0), QColor(255, 0, 0)}));
    QCOMPARE(window.threads,
             (QList<QThread *>{QThread::currentThread(), QThread::currentThread()}));
    worker.quit();
    worker.wait();
    // Only after wait() has returned is the worker finished, and the engine can be deleted from
    // this thread.
    delete exec;
}

void TestEngineClient::clientConnection()
{
    // The function returns a callable, called at once here; a null client reads as not connected.
    QVERIFY(!clientConnectionTest(nullptr)());
    Tarvo client;
    QVERIFY(!clientConnectionTest(&client)()); // never connected
}

QTEST_MAIN(TestEngineClient)
#include "tst_engineclient.moc"
