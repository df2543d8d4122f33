// A burst of log lines: 10,000 lines, written to the log file, must reach the display in
// order within 0.5 s (goal), with the 2000-line limit of the main window.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_logarea
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "log/logarea.h"

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void log(QString msg, QColor color);
};

class BenchLogArea : public QObject
{
    Q_OBJECT
private slots:
    void burst_data()
    {
        QTest::addColumn<bool>("writeTo");
        QTest::addColumn<int>("linesPerTurn");
        QTest::newRow("display only, one turn") << false << 10000;
        QTest::newRow("file, one turn") << true << 10000;
        QTest::newRow("file, 10 lines per turn") << true << 10;
        QTest::newRow("file, 1 line per turn") << true << 1;
    }

    void burst()
    {
        QFETCH(bool, writeTo);
        QFETCH(int, linesPerTurn);
        QTemporaryDir dir;
        LogArea area(nullptr, 2000);
        area.setLogFileName(dir.filePath("bench.log"));
        area.setWriteTo(writeTo);
        area.resize(578, 275);
        area.show();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10000; ++i) {
            area.log(QStringLiteral("ExecP = %1, new Start = 8979.5, old Start = 8900").arg(i),
                     i % 3 ? QColor(Qt::black) : QColor(0, 200, 120));
            if ((i + 1) % linesPerTurn == 0)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        area.flushDisplay();
        const double ms = timer.nsecsElapsed() / 1e6;
        qInfo("10000 lines: %.1f ms (goal: at most 500 ms)", ms);
        QVERIFY(area.displayedText().contains(QStringLiteral("ExecP = 9999,")));
    }

    // The engine's case: lines emitted in its worker thread, delivered queued.
    void burstFromWorkerThread()
    {
        QTemporaryDir dir;
        LogArea area(nullptr, 2000);
        area.setLogFileName(dir.filePath("bench.log"));
        area.setWriteTo(true);
        area.show();
        QCoreApplication::processEvents();
        Emitter emitter;
        connect(&emitter, &Emitter::log, &area, qOverload<const QString &, const QColor &>(&LogArea::log));
        QThread *worker = QThread::create([&emitter] {
            for (int i = 0; i < 10000; ++i)
                emit emitter.log(QStringLiteral("ExecP = %1, new Holder = 2, old Holder = 1").arg(i), Qt::red);
        });
        QElapsedTimer timer;
        timer.start();
        worker->start();
        QVERIFY(QTest::qWaitFor([&] { return area.displayedText().contains(QStringLiteral("= 9999,")); }, 20000));
        const double ms = timer.nsecsElapsed() / 1e6;
        qInfo("10000 lines from a worker thread: %.1f ms (goal: at most 500 ms)", ms);
        worker->wait();
        delete worker;
    }
};

QTEST_MAIN(BenchLogArea)
#include "bench_logarea.moc"
