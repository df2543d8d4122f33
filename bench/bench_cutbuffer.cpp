// Memory over a beamtime: the same 100-row schedule loaded again and again with "Clear on
// Load", as operators do between samples. Every Load moves the old entries into the cut
// buffer; the process must not grow with the number of loads (goal: at most 20 MB from the
// 3rd load to the 20th, where each Load used to keep about 160 MB).
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_cutbuffer
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <malloc.h>
#include <unistd.h>

#include "bench/schedulemaker.h"
#include "mainframe/body.h"
#include "mainframe/cutbuffer.h"

namespace
{
constexpr int Loads = 20;

// Resident set size now, in MiB (second field of /proc/self/statm, in pages).
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
               ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
               : -1;
}

// Heap bytes in use, in MiB: unlike the resident size, not kept up by freed but unreturned pages.
double heapMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
} // namespace

class BenchCutBuffer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (int rows : {100, 500}) {
            m_schedules[rows] =
                setUpWindowBench(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"),
                                 m_dir.path(), QStringLiteral("bench%1.csv").arg(rows), rows);
            QVERIFY(!m_schedules[rows].isEmpty());
        }
    }

    void repeatedLoadsWithClearOnLoad_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("100 rows") << 100;
        QTest::newRow("500 rows") << 500;
    }

    void repeatedLoadsWithClearOnLoad()
    {
        QFETCH(int, rows);
        const int Rows = rows;
        const QString m_schedule = m_schedules.value(rows);
        Body body;
        body.resize(1200, 800);
        body.show();
        settle();
        QVERIFY(body.findChild<QCheckBox *>(QStringLiteral("ClearOnLoad"))->isChecked());
        double third = 0, last = 0, heapThird = 0, heap = 0;
        QElapsedTimer timer;
        for (int load = 1; load <= Loads; ++load) {
            timer.start();
            QVERIFY(body.loadScheduleFile(m_schedule));
            settle();
            const double ms = timer.nsecsElapsed() / 1e6;
            last = residentMiB();
            heap = heapMiB();
            if (load == 3) {
                third = last;
                heapThird = heap;
            }
            qInfo("load %2d: %.0f MiB resident, %.0f MiB heap, cut buffer %lld items (%lld "
                  "entries), %.0f ms",
                  load, last, heap, qlonglong(body.cutBuffer()->size()),
                  qlonglong(body.cutBufferEntries().size()), ms);
        }
        QCOMPARE(body.schedule().size(), Rows);
        QVERIFY(body.cutBuffer()->size() <= CutBuffer::MaxItems);
        qInfo("growth from load 3 to load %d: %.1f MiB resident, %.1f MiB heap, %.2f MiB of heap "
              "per load "
              "(goal: at most 2 MiB per load)",
              Loads, last - third, heap - heapThird, (heap - heapThird) / (Loads - 3));
        qInfo("%d rows loaded %d times: resident set growth per load after the 3rd %.2f MB "
              "(goal: at most 0.2 MB)",
              Rows, Loads, (last - third) * 1.048576 / (Loads - 3));
    }

private:
    QTemporaryDir m_dir;
    QHash<int, QString> m_schedules;
};

QTEST_MAIN(BenchCutBuffer)
#include "bench_cutbuffer.moc"
