// What the status service costs the window's thread with a 500-row schedule: the refresh of
// its snapshot every second (lamps, prompts, stage), and the reading of every entry's fields
// with their JSON, which follows each change and run planning's refresh every 5 s; together
// as a share of a core (goal: at most 1 %); and the replies it serves. Then the board alone with
// 100,000 entries: an entry's change, a page of the entries, the plan in /api/status.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_statusfeed
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/schedulemaker.h"
#include "config/configstore.h"
#include "mainframe/body.h"
#include "mainframe/statusfeed.h"
#include "watch/statusboard.h"

namespace
{
constexpr int Rows = 500;
constexpr int Runs = 21;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printFigure(const char *what, const std::vector<double> &ms, const char *goal)
{
    const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
    qInfo("%s: median %.3f ms, min %.3f ms, max %.3f ms, n %zu (goal: %s)", what, median(ms), *lo,
          *hi, ms.size(), goal);
}

template <typename F> std::vector<double> timed(F f)
{
    std::vector<double> ms;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        f();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return ms;
}
} // namespace

class BenchStatusFeed : public QObject
{
    Q_OBJECT
private slots:
    void refreshOf500Entries()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        setUpScheduleTables(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"));
        ConfigStore &config = ConfigStore::instance();
        config.set(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("0"), QStringLiteral(" 0"));
        config.set(QStringLiteral("CSV_FILE_LOCATION"), dir.path(), QLatin1Char(' ') + dir.path());
        config.set(QStringLiteral("STATUS_HTTP_PORT"), QStringLiteral("0"), QStringLiteral(" 0"));
        const QString schedule = dir.filePath(QStringLiteral("bench500.csv"));
        QVERIFY(writeBenchSchedule(schedule, Rows));
        auto body = std::make_unique<Body>();
        QVERIFY(body->loadScheduleFile(schedule));
        QCoreApplication::processEvents();
        StatusFeed *feed = body->findChild<StatusFeed *>();
        QVERIFY(feed && feed->board());

        const std::vector<double> refresh = timed([feed] { feed->refresh(); });
        printFigure("status snapshot refreshed", refresh, "part of the share below");
        const std::vector<double> reread = timed([feed] {
            feed->entriesChanged();
            feed->refresh();
        });
        printFigure("status snapshot with its 500 entries read again", reread,
                    "part of the share below");
        const double share = (median(refresh) / StatusFeed::PollMs + median(reread) / 5000) * 100;
        qInfo("status snapshot every %d ms, entries every 5 s: %.2f %% of a core (goal: at most 1 "
              "%%)",
              StatusFeed::PollMs, share);
        StatusBoard *board = feed->board();
        QByteArray bytes;
        printFigure("/api/status reply made",
                    timed([board, &bytes] { bytes = board->statusReply(); }), "none");
        qInfo("/api/status reply: %lld bytes", qint64(bytes.size()));
        printFigure("/api/entries reply of 500 entries made",
                    timed([board, &bytes] { bytes = board->entriesReply(); }), "none");
        qInfo("/api/entries reply: %lld bytes", qint64(bytes.size()));
    }

    // The board of a run of 100,000 entries: one entry's change as a run makes it at each
    // entry's start and end, a page of /api/entries, and /api/status once the plan moved.
    void boardOf100000Entries()
    {
        constexpr int N = 100000;
        const QDateTime now(QDate(2026, 12, 31), QTime(10, 0), Qt::OffsetFromUTC, 3600);
        StatusSnapshot s;
        s.run = WatchRunState::Running;
        s.estimateFactors = {{0, 1.1}, {1, 0.9}};
        StatusEntryChanges all;
        all.whole = true;
        for (int i = 0; i < N; ++i) {
            StatusEntry e;
            e.number = i + 1;
            e.sample = QStringLiteral("sample %1").arg(i);
            e.holder = QString::number(i % 8 + 1);
            e.elementEdge = QStringLiteral("Cu-K");
            e.dataFile = QStringLiteral("s%1.dat").arg(i);
            e.estimateSec = 360;
            e.estimateScanType = i % 2;
            all.entries.append(e);
        }
        quint64 key = 0;
        s.makePlan = [now](QVector<StatusPlanned> &planned, QVector<StatusNextAction> &) {
            planned.reserve(N);
            for (int i = 0; i < N; ++i)
                planned.append({i + 1, now.addSecs(360 * i), now.addSecs(360 * (i + 1))});
        };
        StatusBoard board;
        board.update(s, all);
        int step = 0;
        printFigure("100,000 entries: one entry changed on the board", timed([&] {
                        StatusEntryChanges c;
                        StatusEntry e = all.entries.at(step);
                        e.state = WatchEntryState::Measuring;
                        e.start = now;
                        c.rows = {step};
                        c.entries = {e};
                        c.current = step++;
                        s.planKey = ++key;
                        board.update(s, c);
                    }),
                    "part of the dead time per entry");
        QByteArray bytes;
        printFigure("100,000 entries: /api/entries page of 500 made",
                    timed([&] { bytes = board.entriesReply(N / 2, 500); }), "none");
        printFigure("100,000 entries: /api/status reply made after the plan moved", timed([&] {
                        s.planKey = ++key;
                        board.update(s, StatusEntryChanges{false, {}, {}, step - 1});
                        bytes = board.statusReply();
                    }),
                    "none");
        qInfo("/api/status reply of 100,000 planned entries: %lld bytes", qint64(bytes.size()));
    }
};

QTEST_MAIN(BenchStatusFeed)
#include "bench_statusfeed.moc"
