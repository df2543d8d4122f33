// Cost of one schedule entry as data (no widgets): what an entry not in view holds, and the
// row codec (goal: at least 100,000 rows a second read and written).
#include <QElapsedTimer>
#include <QTest>
#include <malloc.h>
#include <memory>
#include <vector>

#include "app/configstore.h"
#include "app/tables.h"
#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

namespace {
// A standard step entry, a quick one, and user blocks: rows as a schedule file holds them.
const char *const Rows[] = {
    "1,CuO pellet,Cu K edge,Cu foil,CuO_K,Cu,K,N,N,-,Step,Trans,Std.,XAFS,,1,4,eV,"
    "R-300,40,6.5,R-40,300,0.3,R50,180,2.5,R500,100,6,R1100,,",
    "2,ZnO powder,quick,Zn foil,ZnO_QK,Zn,K,N,N,-,Quick,Trans,Std.,XAFS,,60,1,eV,R-300,4666,0.300043,R1100,,",
    "3,Fe foil,user,,Fefoil_K,Fe,K,N,N,-,Step,Trans,Def. User,XAFS,,2 1 2,3,eV,"
    "6912,18,10,7092,80,0.5,7132,80,3.5,7412,,",
};

QList<QStringList> rows()
{
    QList<QStringList> list;
    for (const char *row : Rows)
        list << QString::fromLatin1(row).split(QLatin1Char(','));
    return list;
}
} // namespace

class BenchScheduleEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigStore config;
        config.readFile(QStringLiteral(VIMBREL_CONFIG));
        ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
        XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
        ScheduleEntry warmUp;
    }

    void buildOneEntry()
    {
        QBENCHMARK {
            ScheduleEntry entry;
        }
    }

    void heapPerEntry()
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
        qInfo("per entry: %.1f us, %.2f KiB of heap (%d entries)", us, kib, n);
    }

    // A schedule file read: a new entry per row.
    void readRows()
    {
        const QList<QStringList> list = rows();
        const int n = 3000;
        std::vector<std::unique_ptr<ScheduleEntry>> entries;
        entries.reserve(n);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i) {
            entries.push_back(std::make_unique<ScheduleEntry>());
            entries.back()->fromRow(list.at(i % list.size()), i + 1);
        }
        const double perSecond = n / (timer.nsecsElapsed() / 1e9);
        qInfo("rows read into new entries: %.0f rows/s (%d rows; goal: at least 100,000)", perSecond, n);
        timer.restart();
        int columns = 0;
        for (const auto &entry : entries)
            columns += int(entry->toRow().size());
        qInfo("rows written: %.0f rows/s (%d columns)", n / (timer.nsecsElapsed() / 1e9), columns);
    }

    // A copy: the row of one entry read by another.
    void copyByRow()
    {
        const QStringList row = rows().at(0);
        QBENCHMARK {
            ScheduleEntry copy;
            copy.fromRow(row);
        }
    }
};

QTEST_GUILESS_MAIN(BenchScheduleEntry)
#include "bench_scheduleentry.moc"
