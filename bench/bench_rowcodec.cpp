// The row codec of schedule entries and the schedule file around it: rows read into entries
// (fromRow) and written from them (toRow), alone and through a file of 100,000 rows
// (goal: at least 100,000 rows/s each way). Entries are data: no widgets, no window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/schedulemaker.h"
#include "files/csv.h"
#include "schedule/scheduleentry.h"

namespace
{
// Qt Test calls initTestCase first, which sets up the tables, encodes a few sample rows and writes
// the large CSV file that the timed slots then share. Each slot repeats its work Runs times, keeps
// the seconds of reading and writing apart, and passes them to printRate. The rate goal is only
// printed: a slow run still passes, while a wrong row count or a failed file operation does not.
constexpr int Rows = 100000;
constexpr int Runs = 5;

// Takes a copy, so sorting leaves the caller's order alone. Needs at least one value; an even
// count averages the middle two, so 1, 2, 4, 9 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printRate(const char *what, const std::vector<double> &seconds, int rows)
{
    std::vector<double> rates;
    // Each run becomes a rate before the statistics: 20000 rows in 0.1 s count as 200000 rows/s,
    // and the minimum is the slowest run.
    for (double s : seconds)
        rates.push_back(rows / s);
    const auto [lo, hi] = std::minmax_element(rates.begin(), rates.end());
    qInfo("%s: median %.0f rows/s, min %.0f, max %.0f, n %zu (goal: at least 100000 rows/s)", what,
          median(rates), *lo, *hi, rates.size());
}

// Rows of every kind a schedule has: quick and step scans, standard and typed blocks.
QList<QStringList> sampleRows()
{
    QList<QStringList> rows;
    // The two conditions cover all four combinations: 0 changes neither choice, 1 the scan type, 2
    // the block type, 3 both.
    for (int i = 0; i < 4; ++i) {
        ScheduleEntry e;
        fillBenchEntry(e, i);
        if (i % 2)
            e.setChoice(EntryField::ScanType, 1);
        if (i >= 2)
            e.setChoice(EntryField::BlockDefType, 2); // the blocks typed in
        e.validate();
        rows << e.toRow();
    }
    return rows;
}
} // namespace

class BenchRowCodec : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        setUpScheduleTables(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"));
        m_rows = sampleRows();
        m_file = m_dir.filePath(QStringLiteral("rows.csv"));
        QVERIFY(writeBenchSchedule(m_file, Rows));
    }

    void fromRowAndToRow()
    {
        constexpr int n = 20000;
        std::vector<double> read, written;
        for (int run = 0; run < Runs; ++run) {
            std::vector<std::unique_ptr<ScheduleEntry>> entries;
            // Reserved before the timer starts, so growth of the vector is not measured;
            // constructing the entries is.
            entries.reserve(n);
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < n; ++i) {
                entries.push_back(std::make_unique<ScheduleEntry>());
                entries.back()->fromRow(m_rows.at(i % m_rows.size()), i + 1);
            }
            read.push_back(timer.nsecsElapsed() / 1e9);
            timer.restart();
            // Adding up the column counts uses every row produced and gives the check below its
            // total, at least 360000 for 20000 rows.
            qsizetype columns = 0;
            for (const auto &e : entries)
                columns += e->toRow().size();
            written.push_back(timer.nsecsElapsed() / 1e9);
            QVERIFY(columns >= qsizetype(n) * 18);
        }
        printRate("fromRow, new entries", read, n);
        printRate("toRow", written, n);
    }

    void scheduleFile()
    {
        std::vector<double> read, written;
        const QString copy = m_dir.filePath(QStringLiteral("copy.csv"));
        for (int run = 0; run < Runs; ++run) {
            Csv csv;
            // A fresh list for each run keeps the size check at exactly Rows.
            QList<ScheduleEntry *> entries;
            QElapsedTimer timer;
            timer.start();
            QVERIFY(csv.readCsv(m_file, entries));
            read.push_back(timer.nsecsElapsed() / 1e9);
            QCOMPARE(entries.size(), Rows);
            timer.restart();
            QVERIFY(csv.writeCsv(copy, entries));
            written.push_back(timer.nsecsElapsed() / 1e9);
            // The list holds plain pointers, so the entries are freed here, after both timings
            // have been taken.
            qDeleteAll(entries);
        }
        printRate("schedule file of 100000 rows read into entries", read, Rows);
        printRate("schedule file of 100000 rows written", written, Rows);
    }

private:
    QTemporaryDir m_dir;
    QList<QStringList> m_rows;
    QString m_file;
};

QTEST_GUILESS_MAIN(BenchRowCodec)
#include "bench_rowcodec.moc"
