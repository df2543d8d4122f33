// The run record's cost in the GUI thread, where it runs during a run: one recovery save of
// a 500-entry schedule after an edit (rows of every entry, fields watched, file written),
// the same save when nothing changed, and one run-report line.
// Medians of several runs. Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_record
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/schedulemaker.h"
#include "mainframe/recoverykeeper.h"
#include "plan/runreport.h"
#include "schedule/scheduleentry.h"

namespace
{
constexpr int Rows = 500;
constexpr int Runs = 9;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printFigure(const char *what, const std::vector<double> &ms, const char *goal)
{
    const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
    qInfo("%s: median %.2f ms, min %.2f ms, max %.2f ms, n %zu (goal: %s)", what, median(ms), *lo,
          *hi, ms.size(), goal);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpScheduleTables(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"));
    QTemporaryDir dir;
    std::vector<std::unique_ptr<ScheduleEntry>> owned;
    QList<ScheduleEntry *> entries;
    for (int i = 0; i < Rows; ++i) {
        owned.push_back(std::make_unique<ScheduleEntry>());
        fillBenchEntry(*owned.back(), i);
        entries.append(owned.back().get());
    }
    RecoveryKeeper keeper(dir.filePath(QStringLiteral("recovery")), [&entries] { return entries; });
    keeper.saveNow();

    std::vector<double> changed, unchanged, reportLine;
    for (int run = 0; run < Runs; ++run) {
        entries.at(run % Rows)->setText(EntryField::SampleId, QStringLiteral("edited %1").arg(run));
        QElapsedTimer t;
        t.start();
        keeper.saveNow();
        changed.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        keeper.saveNow();
        unchanged.push_back(t.nsecsElapsed() / 1e6);
    }
    RunReport report;
    report.open(dir.path(), QDateTime::currentDateTime());
    RunReportEntry e;
    e.number = 1;
    e.sampleId = QStringLiteral("CuFoil");
    e.start = QDateTime::currentDateTime();
    e.end = e.start.addSecs(600);
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer t;
        t.start();
        report.append(e);
        reportLine.push_back(t.nsecsElapsed() / 1e6);
    }
    printFigure("recovery save of 500 entries after an edit", changed,
                "well under 100 ms, once per burst of edits");
    printFigure("recovery save of 500 entries, nothing changed", unchanged, "well under 100 ms");
    printFigure("one run-report line, flushed", reportLine, "under 1 ms");
    keeper.endCleanly();
    return 0;
}
