// Cost of one schedule entry: as data, out of view (goal: at most 20 KiB), and with its form
// (goal: the form built in at most 2 ms, entry and form at most 0.5 MB).
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_scheduleedit
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <malloc.h>
#include <memory>
#include <vector>

#include "bench/schedulemaker.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"

namespace
{
// Peak resident set of this process in KiB (VmHWM), -1 when /proc cannot tell.
double peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return -1;
}
} // namespace

class BenchScheduleEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setUpScheduleTables(QStringLiteral(VIMBREL_CONFIG));
        ScheduleEdit warmUp; // first-use costs (styles, fonts) are not per entry
    }

    // What a row coming into view costs: the form of an entry that exists.
    void buildOneEntry()
    {
        ScheduleEntry entry;
        QBENCHMARK
        {
            ScheduleEdit form(&entry);
        }
    }

    void heapPerEntryOutOfView()
    {
        const int n = 2000;
        std::vector<std::unique_ptr<ScheduleEntry>> entries;
        entries.reserve(n);
        const size_t before = mallinfo2().uordblks;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            entries.push_back(std::make_unique<ScheduleEntry>());
        const double us = timer.nsecsElapsed() / 1e3 / n;
        const double kib = double(mallinfo2().uordblks - before) / 1024.0 / n;
        qInfo("per entry out of view: %.1f us, %.1f KiB of heap (%d entries; goal: at most 20 KiB)",
              us, kib, n);
    }

    void heapPerEntry()
    {
        const int n = 200;
        std::vector<std::unique_ptr<ScheduleEdit>> entries;
        entries.reserve(n);
        const size_t before = mallinfo2().uordblks;
        const double peakBefore = peakRssKiB();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            entries.push_back(std::make_unique<ScheduleEdit>());
        const double ms = timer.nsecsElapsed() / 1e6 / n;
        const double kib = double(mallinfo2().uordblks - before) / 1024.0 / n;
        const double rssKib = (peakRssKiB() - peakBefore) / n;
        qInfo("per entry with its form: %.3f ms, %.1f KiB of heap, %.1f KiB of peak RSS growth (%d "
              "entries; goal: "
              "at most 2 ms and 512 KiB)",
              ms, kib, rssKib, n);
    }

    void copyByRow()
    {
        ScheduleEdit source;
        source.ScanType->setCurrentIndex(1);
        const QStringList row = source.toRow();
        QBENCHMARK
        {
            ScheduleEdit copy;
            copy.fromRow(row);
        }
    }
};

QTEST_MAIN(BenchScheduleEdit)
#include "bench_scheduleedit.moc"
