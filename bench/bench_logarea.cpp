// A burst of log lines: 10,000 lines, written to the log file, must reach the display in
// order within 0.5 s (goal), with the 2000-line limit of the main window. Medians of five
// bursts, each into a fresh log window.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_logarea
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <vector>

#include "log/logarea.h"

namespace
{
constexpr int Runs = 5;

// Takes a copy, so the sort leaves the caller's runs in order. The vector must not be empty: the
// even branch would then index before its start. With five runs it returns v[2].
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The figure counts only if the log file kept all 10,000 lines, in the order they came.
bool fileHasEveryLineInOrder(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Each of the 10,000 lines ends in a newline, so the split yields one more, empty piece after
    // the last.
    if (lines.size() != 10001)
        return false;
    for (int i = 0; i < 10000; ++i)
        if (!lines[i].contains("ExecP = " + QByteArray::number(i) + ','))
            return false;
    return true;
}
} // namespace

// Has no code of its own: it only gives the worker thread a signal to emit.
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
        std::vector<double> runs;
        for (int run = 0; run < Runs; ++run) {
            // Declared before the log window, so it is destroyed after it and the directory
            // outlasts its user.
            QTemporaryDir dir;
            LogArea area(nullptr, 2000);
            area.setLogFileName(dir.filePath("bench.log"));
            area.setWriteTo(writeTo);
            area.resize(578, 275);
            area.show();
            // Showing and first painting happen here, before the clock starts.
            QCoreApplication::processEvents();

            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 10000; ++i) {
                area.log(QStringLiteral("ExecP = %1, new Start = 8979.5, old Start = 8900").arg(i),
                         i % 3 ? QColor(Qt::black) : QColor(0, 200, 120));
                // Sets how often the event loop turns: with 10 it runs after i = 9, 19 and so on,
                // with 10000 only once, after the last line.
                if ((i + 1) % linesPerTurn == 0)
                    QCoreApplication::processEvents();
            }
            QCoreApplication::processEvents();
            // Inside the timed span, while the checks below come after the reading and cost the
            // figure nothing.
            area.flushDisplay();
            runs.push_back(timer.nsecsElapsed() / 1e6);
            QVERIFY(area.displayedText().contains(QStringLiteral("ExecP = 9999,")));
            if (writeTo)
                QVERIFY(fileHasEveryLineInOrder(area.logFileName()));
        }
        qInfo("10000 lines: median %.1f ms (goal: at most 500 ms)", median(runs));
    }

    // The engine's case: lines emitted in its worker thread, delivered queued.
    void burstFromWorkerThread()
    {
        std::vector<double> runs;
        for (int run = 0; run < Runs; ++run) {
            QTemporaryDir dir;
            LogArea area(nullptr, 2000);
            area.setLogFileName(dir.filePath("bench.log"));
            area.setWriteTo(true);
            area.show();
            QCoreApplication::processEvents();
            Emitter emitter;
            // The connection type is decided at each emit: the emitting thread is not the
            // window's, so the call is queued and runs in the window's thread.
            connect(&emitter, &Emitter::log, &area,
                    qOverload<const QString &, const QColor &>(&LogArea::log));
            QThread *worker = QThread::create([&emitter] {
                for (int i = 0; i < 10000; ++i)
                    emit emitter.log(
                        QStringLiteral("ExecP = %1, new Holder = 2, old Holder = 1").arg(i),
                        Qt::red);
            });
            QElapsedTimer timer;
            timer.start();
            worker->start();
            // Waiting turns this thread's event loop, which delivers the queued lines; a plain
            // block here would leave them undelivered.
            const bool shown = QTest::qWaitFor(
                [&] { return area.displayedText().contains(QStringLiteral("= 9999,")); }, 20000);
            runs.push_back(timer.nsecsElapsed() / 1e6);
            // Joined and deleted before the checks: a failing QVERIFY returns at once, and the
            // worker uses the emitter on this stack frame.
            worker->wait();
            delete worker;
            QVERIFY(shown);
            QVERIFY(fileHasEveryLineInOrder(area.logFileName()));
        }
        qInfo("10000 lines from a worker thread: median %.1f ms (goal: at most 500 ms)",
              median(runs));
    }
};

// The moc output is included below because the Q_OBJECT classes are defined in this source, not in
// a header.
QTEST_MAIN(BenchLogArea)
#include "bench_logarea.moc"
