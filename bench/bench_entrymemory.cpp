// Memory per schedule entry: entries as data read from rows (goal: at most 2 KiB of heap each at
// 100,000 entries), the same rows loaded into the main window (heap and resident set against the
// empty window), and repeated loads of 500 rows with Clear on Load (goal: at most 0.2 MB a load
// after the third). BENCH_ENTRY_COUNT sets the number of entries (default 100,000), BENCH_LOADS the
// number of loads (default 20), BENCH_VERBOSE prints every load. For a heap profiler,
// BENCH_KEEP_WINDOW ends the process after the window's figures with the window alive (what it
// keeps is then listed as left at the end; BENCH_QUICK_EXIT skips the static destructors too):
//   BENCH_KEEP_WINDOW=1 heaptrack ./bench_entrymemory windowLoad
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_entrymemory
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmapCache>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/startup.h"
#include "bench/schedulemaker.h"
#include "config/configstore.h"
#include "mainframe/body.h"
#include "mainframe/recoverykeeper.h"
#include "mainframe/schedulelist.h"
#include "mainframe/scheduleundo.h"
#include "schedule/scheduleentry.h"

namespace
{
int entryCount()
{
    const int n = qEnvironmentVariableIntValue("BENCH_ENTRY_COUNT");
    return n > 0 ? n : 100000;
}

// Heap bytes in use.
double heapBytes()
{
    return double(mallinfo2().uordblks);
}

// Resident set size now, in bytes (second field of /proc/self/statm, in pages).
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : -1;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
} // namespace

class BenchEntryMemory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true); // the recovery copies go to a folder of tests
        limitPixmapCache();                       // as the program's start-up does
        m_small = setUpWindowBench(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"),
                                   m_dir.path(), QStringLiteral("bench500.csv"), 500);
        QVERIFY(!m_small.isEmpty());
        m_big = m_dir.filePath(QStringLiteral("bench%1.csv").arg(entryCount()));
        QVERIFY(writeBenchSchedule(m_big, entryCount()));
        QFile file(m_big);
        QVERIFY(file.open(QIODevice::ReadOnly));
        qInfo("rows of %.0f bytes on average", double(file.size()) / entryCount());
    }

    // Entries as data, each read from its row as a load reads it: the rows of the benchmark
    // schedule (one element), or the same rows over twelve elements and both scan types.
    void entriesAsData_data()
    {
        QTest::addColumn<bool>("varied");
        QTest::newRow("benchmark rows") << false;
        QTest::newRow("twelve elements, step and quick scans") << true;
    }
    void entriesAsData()
    {
        QFETCH(bool, varied);
        const char *const elements[] = {"Ti", "V",  "Cr", "Mn", "Fe", "Co",
                                        "Ni", "Cu", "Zn", "Ga", "Ge", "As"};
        const int n = entryCount();
        QList<QStringList> rows;
        for (int i = 0; i < 100; ++i) {
            ScheduleEntry entry;
            fillBenchEntry(entry, i);
            if (varied) {
                entry.setText(EntryField::TargetElm, QLatin1String(elements[i % 12]));
                entry.finishText(EntryField::TargetElm);
                entry.setChoice(EntryField::ScanType, i % 2);
            }
            rows << entry.toRow();
        }
        std::vector<std::unique_ptr<ScheduleEntry>> entries;
        entries.reserve(n);
        const double before = heapBytes();
        for (int i = 0; i < n; ++i) {
            entries.push_back(std::make_unique<ScheduleEntry>());
            entries.back()->fromRow(rows.at(i % rows.size()), i + 1);
        }
        const double perEntry = (heapBytes() - before) / n;
        qInfo("heap per entry: %.0f bytes at %d entries as data, sizeof(ScheduleEntry) %zu "
              "(goal: at most 2048)",
              perEntry, n, sizeof(ScheduleEntry));
    }

    // The rows loaded into the main window: what the whole window keeps per entry, once the
    // recovery copy was written; with the status service off, or on as in the example
    // configuration.
    void windowLoad_data()
    {
        QTest::addColumn<bool>("statusService");
        QTest::newRow("status service off") << false;
        QTest::newRow("status service on") << true;
    }
    void windowLoad()
    {
        QFETCH(bool, statusService);
        const int n = entryCount();
        ConfigStore &config = ConfigStore::instance();
        const ConfigStore saved = config;
        const auto restore = qScopeGuard([&config, saved] { config = saved; });
        if (statusService)
            config.set(QStringLiteral("STATUS_HTTP_PORT"), QStringLiteral("0"),
                       QStringLiteral(" 0"));
        // BENCH_KEEP_WINDOW: the window is never destroyed, so that a heap profiler lists what
        // it keeps as left at the end.
        auto *owned = new Body;
        std::unique_ptr<Body> kept(qEnvironmentVariableIsSet("BENCH_KEEP_WINDOW") ? nullptr
                                                                                  : owned);
        Body &body = *owned;
        body.resize(1200, 800);
        body.show();
        settle();
        // What earlier test functions freed is not the empty window's.
        malloc_trim(0);
        const double heap0 = heapBytes();
        const double rss0 = residentBytes();
        QVERIFY(body.loadScheduleFile(m_big));
        QTest::qWait(300); // what the load leaves for later (the plan's refresh)
        QVERIFY(body.recoveryKeeper()->saveNow()); // every entry's row made and written
        settle();
        QElapsedTimer trim;
        trim.start();
        malloc_trim(0);
        qInfo("giving freed memory back after the load: %.1f ms", trim.nsecsElapsed() / 1e6);
        QCOMPARE(body.schedule().size(), n);
        qInfo("window heap per entry: %.0f bytes, resident set per entry: %.0f bytes at %d "
              "entries, against the empty window (goal: at most 2048)",
              (heapBytes() - heap0) / n, (residentBytes() - rss0) / n, n);
        body.recoveryKeeper()->endCleanly();
        if (!kept) {
            fflush(stdout);
            if (qEnvironmentVariableIsSet("BENCH_QUICK_EXIT"))
                _exit(0);
            std::exit(0);
        }
    }

    // Loads of 500 rows with Clear on Load: the old entries go to the cut buffer. Qt's pixmap
    // cache fills from the forms' painting up to the limit the start-up sets; the second run
    // empties it before each measurement, leaving what the schedule keeps.
    void loadsWithClearOnLoad_data()
    {
        QTest::addColumn<bool>("clearPixmaps");
        QTest::newRow("whole process") << false;
        QTest::newRow("without the pixmap cache") << true;
    }
    void loadsWithClearOnLoad()
    {
        QFETCH(bool, clearPixmaps);
        malloc_trim(0); // what earlier test functions freed
        auto *owned = new Body;
        std::unique_ptr<Body> kept(qEnvironmentVariableIsSet("BENCH_KEEP_WINDOW") ? nullptr
                                                                                  : owned);
        Body &body = *owned;
        body.resize(1200, 800);
        body.show();
        settle();
        QVERIFY(body.findChild<QCheckBox *>(QStringLiteral("ClearOnLoad"))->isChecked());
        const int Loads = qEnvironmentVariableIsSet("BENCH_LOADS")
                              ? std::max(qEnvironmentVariableIntValue("BENCH_LOADS"), 4)
                              : 20;
        double heapThird = 0, rssThird = 0, heap = 0, rss = 0;
        for (int load = 1; load <= Loads; ++load) {
            QVERIFY(body.loadScheduleFile(m_small));
            settle();
            if (clearPixmaps)
                QPixmapCache::clear();
            heap = heapBytes();
            rss = residentBytes();
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                qInfo("load %2d: %.2f MB of heap, %.2f MB resident, %d entries kept for undo", load,
                      heap / 1e6, rss / 1e6, body.scheduleList()->undo()->keptForUndo());
            if (load == 3) {
                heapThird = heap;
                rssThird = rss;
            }
        }
        const double mb = 1e6 * (Loads - 3);
        qInfo("loads of 500 rows with Clear on Load, growth per load after the 3rd: %.3f MB of "
              "heap, %.3f MB resident (goal: at most 0.2 MB)",
              (heap - heapThird) / mb, (rss - rssThird) / mb);
        if (!kept) {
            fflush(stdout);
            if (qEnvironmentVariableIsSet("BENCH_QUICK_EXIT"))
                _exit(0);
            std::exit(0);
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_small;
    QString m_big;
};

QTEST_MAIN(BenchEntryMemory)
#include "bench_entrymemory.moc"
