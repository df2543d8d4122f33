// A long schedule in the main window: loading files of 100 to 5,000 rows until the window has
// laid out and painted them (goal: 500 rows in at most 0.5 s, 5,000 in at most 5 s, the time
// per row flat), saving and validating 500 entries, and a file of 1,000,000 rows (100,000
// taken) to its end. Medians of several runs, each load into a fresh main window.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_mainframe
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/schedulemaker.h"
#include "mainframe/body.h"
#include "mainframe/schedulelist.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "widgets/entrylistarea.h"
#include "widgets/loadprogress.h"

namespace
{
constexpr int Runs = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printFigure(const char *what, const std::vector<double> &v, const char *goal,
                 const char *unit = "ms")
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    qInfo("%s: median %.1f %s, min %.1f %s, max %.1f %s, n %zu (goal: %s)", what, median(v), unit,
          *lo, unit, *hi, unit, v.size(), goal);
}

// CPU time of this thread: on a shared machine it moves less than the wall clock.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Peak resident set of this process in MiB (VmHWM), -1 when /proc cannot tell.
double peakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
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
        for (int rows : {100, 500, 1000, 5000}) {
            const QString name = QStringLiteral("bench%1.csv").arg(rows);
            m_schedules.append(
                setUpWindowBench(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"),
                                 m_dir.path(), name, rows));
            QVERIFY(!m_schedules.last().isEmpty());
        }
        shownBody(); // first-use costs (styles, fonts, the file dialog) are not the load's
    }

    void loadRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("file");
        const int counts[] = {100, 500, 1000, 5000};
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(QString::number(counts[i]))) << counts[i] << m_schedules.at(i);
    }

    void loadRows()
    {
        QFETCH(int, rows);
        QFETCH(QString, file);
        std::vector<double> ms, cpu, perRow;
        int built = 0;
        for (int run = 0; run < Runs; ++run) {
            auto body = shownBody();
            QElapsedTimer timer;
            timer.start();
            const double cpu0 = threadCpuMs();
            QVERIFY(body->loadScheduleFile(file));
            settle();
            ms.push_back(timer.nsecsElapsed() / 1e6);
            cpu.push_back(threadCpuMs() - cpu0);
            perRow.push_back(ms.back() * 1000 / rows);
            QCOMPARE(body->schedule().size(), rows);
            built = body->scheduleList()->listArea()->builtCount();
        }
        const QByteArray what =
            QByteArray("load ") + QByteArray::number(rows) + " rows into the main window";
        const char *goal = rows == 500    ? "at most 500 ms"
                           : rows == 5000 ? "at most 5000 ms"
                                          : "time per row flat";
        printFigure(what.constData(), ms, goal);
        printFigure((what + ", CPU time of the window's thread").constData(), cpu, goal);
        printFigure((what + ", per row").constData(), perRow, "flat from 100 to 5000 rows", "us");
        qInfo("load %d rows: %d forms built (the rows in view)", rows, built);
    }

    void save500Rows()
    {
        auto body = shownBody();
        QVERIFY(body->loadScheduleFile(m_schedules.at(1)));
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
        QVERIFY(body->loadScheduleFile(m_schedules.at(1)));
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

    // What one keystroke into a data-file name costs in a long schedule (the names are checked
    // against each other, the plan and the recovery file follow later).
    void keystrokeIn5000Rows()
    {
        auto body = shownBody();
        QVERIFY(body->loadScheduleFile(m_schedules.at(3)));
        settle();
        QLineEdit *field = body->scheduleList()->formAt(0)->DataFile;
        std::vector<double> ms;
        for (int run = 0; run < 20; ++run) {
            QElapsedTimer timer;
            timer.start();
            field->setText(field->text() + QLatin1Char(run % 2 ? 'x' : 'y'));
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        printFigure("keystroke into a data-file name, 5000 rows", ms, "well under 100 ms");
    }

    void millionRowFile()
    {
        // The rows of the 100-row schedule over and over: a file of 1,000,000 rows.
        QFile small(m_schedules.at(0));
        QVERIFY(small.open(QIODevice::ReadOnly));
        const QByteArray hundred = small.readAll();
        const QString path = m_dir.filePath(QStringLiteral("million.csv"));
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        for (int i = 0; i < 10000; ++i)
            big.write(hundred);
        big.close();
        auto body = shownBody();
        const double rss0 = peakRssMiB();
        QElapsedTimer timer;
        timer.start();
        body->loadScheduleFile(path); // the rows past the limit are reported, so it says false
        settle();
        const double ms = timer.nsecsElapsed() / 1e6;
        QCOMPARE(body->schedule().size(), 100000);
        QLineEdit *field = body->scheduleList()->formAt(0)->DataFile;
        QElapsedTimer keystroke;
        keystroke.start();
        field->setText(field->text() + QLatin1Char('x'));
        qInfo("keystroke into a data-file name, 100000 entries: %.1f ms",
              keystroke.nsecsElapsed() / 1e6);
        qInfo("1000000-row file into the main window: %.0f ms, 100000 entries taken, peak RSS grew "
              "by %.0f MiB "
              "(goal: seconds, bounded memory)",
              ms, peakRssMiB() - rss0);
        QFile::remove(path);
    }

    // A 100,000-row load with Clear on Load over a schedule of 500: how long the window goes
    // without turning at a time (goal: under 100 ms), when the progress shows (goal: within
    // 500 ms) and the whole load until the window is idle again.
    void load100000RowsTurning()
    {
        QFile small(m_schedules.at(0));
        QVERIFY(small.open(QIODevice::ReadOnly));
        const QByteArray hundred = small.readAll();
        const QString path = m_dir.filePath(QStringLiteral("hundredthousand.csv"));
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1000; ++i)
            big.write(hundred);
        big.close();
        auto body = shownBody();
        QVERIFY(body->loadScheduleFile(m_schedules.at(1)));
        settle();
        QElapsedTimer timer;
        qint64 lastTurn = 0;
        qint64 longest = 0;
        qint64 shownAt = -1;
        QTimer turns;
        turns.setInterval(0);
        connect(&turns, &QTimer::timeout, this, [&] {
            const qint64 now = timer.elapsed();
            longest = std::max(longest, now - lastTurn);
            lastTurn = now;
            const QProgressDialog *dialog = body->scheduleList()->loadProgress()->dialog();
            if (shownAt < 0 && dialog && dialog->isVisible())
                shownAt = now;
        });
        timer.start();
        turns.start();
        QVERIFY(body->loadScheduleFile(path));
        const qint64 loaded = timer.elapsed();
        // What the load left for later (the plan's refresh) until the window is idle.
        QTest::qWait(300);
        settle();
        turns.stop();
        QCOMPARE(body->schedule().size(), 100000);
        qInfo("100000-row load: %lld ms until loaded, progress shown after %lld ms, longest "
              "time without turning %lld ms (goals: progress within 500 ms, no freeze over "
              "100 ms)",
              loaded, shownAt, longest);
        QFile::remove(path);
    }

    // The same load cancelled as soon as its progress shows: how soon the load gives up, and
    // the schedule as it was (Clear on Load included).
    void load100000RowsCancelled()
    {
        QFile small(m_schedules.at(0));
        QVERIFY(small.open(QIODevice::ReadOnly));
        const QByteArray hundred = small.readAll();
        const QString path = m_dir.filePath(QStringLiteral("cancelled.csv"));
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1000; ++i)
            big.write(hundred);
        big.close();
        auto body = shownBody();
        QVERIFY(body->loadScheduleFile(m_schedules.at(1)));
        settle();
        const QList<ScheduleEntry *> before = body->schedule();
        QElapsedTimer sinceCancel;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&] {
            QProgressDialog *dialog = body->scheduleList()->loadProgress()->dialog();
            if (!sinceCancel.isValid() && dialog && dialog->isVisible()) {
                sinceCancel.start();
                // As the operator does: the button (the dialog's own cancel() says nothing).
                if (QPushButton *button = dialog->findChild<QPushButton *>())
                    button->click();
            }
        });
        watch.start();
        body->loadScheduleFile(path);
        const qint64 gaveUp = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
        watch.stop();
        settle();
        qInfo(
            "100000-row load cancelled when its progress showed: ended %lld ms after Cancel, "
            "the schedule %s (goal: Cancel works)",
            gaveUp,
            body->schedule() == before
                ? "as it was"
                : qPrintable(QStringLiteral("changed to %1 entries").arg(body->schedule().size())));
        QVERIFY(gaveUp >= 0);
        QCOMPARE(body->schedule(), before);
        QFile::remove(path);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_schedules;
};

QTEST_MAIN(BenchMainFrame)
#include "bench_mainframe.moc"
