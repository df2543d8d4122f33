// Cost of one schedule entry as data (no widgets): building one (its heap: bench_scheduleedit), and
// the row codec (goal: at least 100,000 rows a second read and written).
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "bench/schedulemaker.h"
#include "schedule/scheduleentry.h"

namespace
{
// Rows as a schedule file holds them: standard step and quick scans, user blocks, a dark
// measurement in fluorescence and blocks from a block file; %1 holder, %2 element, %3 block file.
const char *const Templates[] = {
    "%1,CuO pellet %1,K edge,foil,S%1_K,%2,K,N,N,-,Step,Trans,Std.,XAFS,,1,4,eV,"
    "R-300,40,6.5,R-40,300,0.3,R50,180,2.5,R500,100,6,R1100,,",
    "%1,powder "
    "%1,quick,foil,Q%1_QK,%2,K,N,N,-,Quick,Trans,Std.,XAFS,,60,1,eV,R-300,4666,0.300043,R1100,,",
    "%1,foil %1,user,,U%1_K,%2,K,N,N,-,Step,Trans,Def. User,XAFS,,2 1 2,3,eV,"
    "R-180,18,10,R0,80,0.5,R40,80,3.5,R320,,",
    "%1,dilute %1,dark "
    "first,foil,D%1_QK,%2,K,Y,N,-,Quick,Fluo,Std.,XANES,,120,1,eV,R-300,2666,0.300038,R500,,",
    "%1,film %1,blocks from a file,,F%1_K,%2,K,N,N,-,Step,Trans,Def. File,XAFS,%3,1,4,eV",
};
const char *const Elements[] = {"Ti", "V",  "Cr", "Mn", "Fe", "Co",
                                "Ni", "Cu", "Zn", "Ga", "Ge", "As"};

// n rows of the templates given, the elements and holders varied.
QList<QStringList> rows(int n, QList<int> templates, const QString &blockFile)
{
    QList<QStringList> list;
    for (int i = 0; i < n; ++i) {
        const int t = templates.at(i % templates.size());
        const QString element =
            QLatin1String(Elements[(i / templates.size()) % std::size(Elements)]);
        const QString text = QString::fromLatin1(Templates[t]);
        const QString holder = QString::number(i + 1);
        const QString row = text.contains(QLatin1String("%3"))
                                ? text.arg(holder, element, blockFile)
                                : text.arg(holder, element);
        list << row.split(QLatin1Char(','));
    }
    return list;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
} // namespace

class BenchScheduleEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setUpScheduleTables(QStringLiteral(VIMBREL_CONFIG));
        // The blocks of a standard step entry, for the rows that name a block file.
        ScheduleEntry blocks;
        blocks.setChoice(EntryField::ScanType, 1);
        QVERIFY(m_dir.isValid());
        m_blockFile = m_dir.filePath(QStringLiteral("blocks.prm"));
        QVERIFY(blocks.saveBlockFile(m_blockFile));
    }

    void buildOneEntry()
    {
        QBENCHMARK
        {
            ScheduleEntry entry;
        }
    }

    // A schedule file read: a new entry per row, then the rows written again (medians of 7).
    void readRows_data()
    {
        QTest::addColumn<QList<int>>("templates");
        QTest::newRow("standard, user and dark rows") << QList<int>{0, 1, 2, 3};
        QTest::newRow("every fifth row from a block file") << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("rows from a block file") << QList<int>{4};
    }
    void readRows()
    {
        QFETCH(QList<int>, templates);
        const QList<QStringList> list = rows(3000, templates, m_blockFile);
        QList<double> readRates;
        QList<double> writeRates;
        int columns = 0;
        for (int run = 0; run < 7; ++run) {
            std::vector<std::unique_ptr<ScheduleEntry>> entries;
            entries.reserve(list.size());
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < list.size(); ++i) {
                entries.push_back(std::make_unique<ScheduleEntry>());
                entries.back()->fromRow(list.at(i), i + 1);
            }
            readRates << list.size() / (timer.nsecsElapsed() / 1e9);
            timer.restart();
            columns = 0;
            for (const auto &entry : entries)
                columns += int(entry->toRow().size());
            writeRates << list.size() / (timer.nsecsElapsed() / 1e9);
        }
        qInfo("rows read into new entries: %.0f rows/s (median of 7 runs of %d rows; goal: at "
              "least 100,000)",
              median(readRates), int(list.size()));
        qInfo("rows written: %.0f rows/s (%d columns)", median(writeRates), columns);
    }

    // A copy: the row of one entry read by another.
    void copyByRow()
    {
        const QStringList row = rows(1, {0}, QString()).at(0);
        QBENCHMARK
        {
            ScheduleEntry copy;
            copy.fromRow(row);
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_blockFile;
};

QTEST_GUILESS_MAIN(BenchScheduleEntry)
#include "bench_scheduleentry.moc"
