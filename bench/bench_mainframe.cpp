// A long schedule in the main window: loading a 500-row file until the window has laid out
// and painted it (goal: at most 1.5 s), saving it, and validating its 500 entries.
// Medians of several runs, each load into a fresh main window.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_mainframe
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/schedulemaker.h"
#include "mainframe/body.h"
#include "schedule/scheduleentry.h"

namespace {
constexpr int Rows = 500;
constexpr int Runs = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printFigure(const char *what, const std::vector<double> &ms, const char *goal)
{
    const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
    qInfo("%s: median %.1f ms, min %.1f ms, max %.1f ms, n %zu (goal: %s)", what, median(ms), *lo, *hi,
          ms.size(), goal);
}

// CPU time of this thread: on a shared machine it moves less than the wall clock.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Until nothing is left to do: layout requests, then the paint they cause.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

std::unique_ptr<Body> shownBody()
{
    auto body = std::make_unique<Body>();
    body->resize(1200, 800);
    body->show();
    settle();
    return body;
}
} // namespace

class BenchMainFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_schedule = setUpWindowBench(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"), m_dir.path(),
                                      QStringLiteral("bench500.csv"), Rows);
        QVERIFY(!m_schedule.isEmpty());
        shownBody(); // first-use costs (styles, fonts, the file dialog) are not the load's
    }

    void load500Rows()
    {
        std::vector<double> ms, cpu;
        for (int run = 0; run < Runs; ++run) {
            auto body = shownBody();
            QElapsedTimer timer;
            timer.start();
            const double cpu0 = threadCpuMs();
            QVERIFY(body->loadScheduleFile(m_schedule));
            settle();
            ms.push_back(timer.nsecsElapsed() / 1e6);
            cpu.push_back(threadCpuMs() - cpu0);
            QCOMPARE(body->schedule().size(), Rows);
        }
        printFigure("load 500 rows into the main window", ms, "at most 1500 ms");
        printFigure("load 500 rows, CPU time of the window's thread", cpu, "at most 1500 ms");
    }

    void save500Rows()
    {
        auto body = shownBody();
        QVERIFY(body->loadScheduleFile(m_schedule));
        settle();
        const QString copy = m_dir.filePath(QStringLiteral("saved500.csv"));
        std::vector<double> ms;
        for (int run = 0; run < 3 * Runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            QVERIFY(body->saveScheduleFile(copy));
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        printFigure("save 500 rows", ms, "part of the load goal");
    }

    void validate500Entries()
    {
        auto body = shownBody();
        QVERIFY(body->loadScheduleFile(m_schedule));
        settle();
        std::vector<double> ms;
        for (int run = 0; run < 3 * Runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            for (ScheduleEntry *entry : body->schedule())
                entry->validate();
            settle();
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        printFigure("validate 500 entries", ms, "part of the load goal");
    }

private:
    QTemporaryDir m_dir;
    QString m_schedule;
};

QTEST_MAIN(BenchMainFrame)
#include "bench_mainframe.moc"
