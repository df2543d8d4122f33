// How long the main window's event loop goes without turning, with a schedule of
// BENCH_STALLS_ENTRIES entries (default 50) and the status service on as in the example
// configuration: idle, while typing, scrolling a page, at Insert, Copy, Cut, Save, a served
// `/api/status` and `/api/entries`, and at Start, with the time from Start to the first command
// the target receives. One run each; the window's client talks to our stand-in server and
// target (child processes on 127.0.0.1). Goals: no stall over 50 ms, Start to the first command
// at most 0.5 s.
// Run offscreen: QT_QPA_PLATFORM=offscreen BENCH_STALLS_ENTRIES=100000 ./bench_stalls
#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "bench/schedulemaker.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "mainframe/body.h"
#include "mainframe/schedulelist.h"
#include "mainframe/statusfeed.h"
#include "schedule/scheduleedit.h"
#include "tests/e2e/runrig.h"
#include "tests/e2e/windowconfig.h"
#include "watch/statusserver.h"
#include "widgets/entrylistarea.h"

using namespace e2e;

namespace
{
constexpr double StallGoalMs = 50;

int entriesWanted()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_STALLS_ENTRIES", &ok);
    return ok && n > 0 ? n : 50;
}

// The longest time between two turns of this thread's event loop since the last reset: a
// precise 1-ms timer fires at the first turn after each millisecond (a 0-ms one would spin).
class StallMonitor : public QObject
{
public:
    StallMonitor()
    {
        m_clock.start();
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        connect(&m_tick, &QTimer::timeout, this, [this] { turn(); });
        m_tick.start();
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
    }
    double longestMs() const { return std::max(m_longest, m_clock.nsecsElapsed() - m_last) / 1e6; }

private:
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop for `ms` (not QTest::qWait, which sleeps between its turns).
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `ms` have passed; whether it holds.
bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > ms)
            loop.quit();
    });
    check.start();
    if (!done())
        loop.exec();
    return done();
}

// One HTTP GET on 127.0.0.1 in a thread of its own, so that the window's thread does only the
// serving; the bytes of the reply and whether it came whole.
class Fetch
{
public:
    Fetch(quint16 port, const QByteArray &path)
    {
        m_thread = std::thread([this, port, path] {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            timeval limit{30, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
                const QByteArray request = "GET " + path +
                                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: "
                                           "close\r\n\r\n";
                if (::write(fd, request.constData(), size_t(request.size())) == request.size()) {
                    char buffer[65536];
                    for (;;) {
                        const ssize_t n = ::read(fd, buffer, sizeof buffer);
                        if (n <= 0)
                            break;
                        m_reply.append(buffer, n);
                    }
                }
            }
            if (fd >= 0)
                ::close(fd);
            m_done = true;
        });
    }
    ~Fetch() { m_thread.join(); }
    bool done() const { return m_done; }
    const QByteArray &reply() const { return m_reply; }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    QByteArray m_reply;
};

// Watches the target's transcript from a thread of its own and notes when the first command
// line after `arm` arrives there (steady clock, nanoseconds).
class FirstCommandWatch
{
public:
    explicit FirstCommandWatch(QString transcript) : m_path(std::move(transcript)) {}
    ~FirstCommandWatch()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void arm()
    {
        const qint64 skip = QFileInfo(m_path).size();
        m_armedAt = now();
        m_thread = std::thread([this, skip] {
            while (!m_stop) {
                QFile f(m_path);
                if (f.open(QIODevice::ReadOnly) && f.size() > skip) {
                    f.seek(skip);
                    if (f.readAll().contains(CommandPrefix.toUtf8())) {
                        m_seenAt = now();
                        return;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // From `arm` to the first command, -1 before it came.
    double ms() const { return m_seenAt < 0 ? -1 : (m_seenAt - m_armedAt) / 1e6; }

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_seenAt{-1};
    qint64 m_armedAt = 0;
};
} // namespace

class BenchStalls : public QObject
{
    Q_OBJECT
private slots:
    void stalls();

private:
    // Runs `action` from the event loop, then the loop for `afterMs`; prints and returns the
    // longest stall from just before the action to the end.
    double measure(const char *what, const std::function<void()> &action, int afterMs);
    QAbstractButton *button(ScheduleEdit *form, const char *name) const;

    StallMonitor *m_monitor = nullptr;
    int m_entries = 0;
};

double BenchStalls::measure(const char *what, const std::function<void()> &action, int afterMs)
{
    m_monitor->reset();
    double own = 0;
    QTimer::singleShot(0, this, [&] {
        QElapsedTimer clock;
        clock.start();
        action();
        own = clock.nsecsElapsed() / 1e6;
    });
    runFor(afterMs);
    const double ms = m_monitor->longestMs();
    // The action alone: what the window's own command took, before what follows it later.
    qInfo("stall at %d entries, %s: %.1f ms (goal: at most %.0f ms); the action itself %.1f ms",
          m_entries, what, ms, StallGoalMs, own);
    return ms;
}

QAbstractButton *BenchStalls::button(ScheduleEdit *form, const char *name) const
{
    auto *b = form->findChild<QAbstractButton *>(QLatin1String(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

void BenchStalls::stalls()
{
    m_entries = entriesWanted();
    Rig rig;
    QVERIFY(rig.valid());
    qputenv("XDG_DATA_HOME", rig.path(QStringLiteral("data")).toUtf8());
    QVERIFY(QDir::setCurrent(rig.path(QString()))); // the notifications' file lands here
    QVERIFY(setUpWindowConfig());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    setConfig(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    for (const char *key : {"CSV_FILE_LOCATION", "ROOT_DIR", "LOG_FILE_DIR"})
        setConfig(QLatin1String(key), rig.path(QString()));
    const QString schedule = rig.path(QStringLiteral("schedule.csv"));
    QVERIFY(writeBenchSchedule(schedule, m_entries));

    StallMonitor monitor;
    m_monitor = &monitor;
    auto body = std::make_unique<Body>();
    body->resize(1200, 800);
    body->show();
    QVERIFY(QTest::qWaitForWindowExposed(body.get()));
    QElapsedTimer loading;
    loading.start();
    QVERIFY(body->loadScheduleFile(schedule));
    QCOMPARE(body->schedule().size(), m_entries);
    qInfo("loaded %d entries in %lld ms", m_entries, loading.elapsed());
    QVERIFY(rig.waitForCommand(QStringLiteral("RemoteOn"), 1, StartMs));
    StatusServer *server = body->findChild<StatusFeed *>()->server();
    QVERIFY(server && server->port());
    runFor(300);

    // Idle: the planner's clock (5 s) twice and the recovery save of the load.
    measure(
        "idle 10 s", [] {}, 10000);

    ScheduleList *list = body->scheduleList();
    ScheduleEdit *first = list->formAt(0);
    measure(
        "typing into a data-file name",
        [first] { QTest::keyClicks(first->DataFile, QStringLiteral("abc")); }, 1000);
    measure(
        "typing into the measuring times",
        [first] { QTest::keyClicks(first->MeasTimes, QStringLiteral("0")); }, 1000);
    measure(
        "after an edit, until the recovery save",
        [first] { QTest::keyClicks(first->Comment, QStringLiteral("x")); }, 3000);
    QScrollBar *bar = list->listArea()->verticalScrollBar();
    measure(
        "scrolling a page", [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); },
        1000);
    bar->setValue(0);
    runFor(300);
    measure(
        "Copy", [&] { button(list->formAt(1), "Copy")->click(); }, 1000);
    QCOMPARE(list->cutBufferEntries().size(), 1);
    measure(
        "Insert", [&] { button(list->formAt(2), "InsertUp")->click(); }, 1000);
    QCOMPARE(body->schedule().size(), m_entries + 1);
    // The copy goes again, so that no two entries share a data file at Start.
    measure(
        "Cut", [&] { button(list->formAt(2), "Cut")->click(); }, 1000);
    QCOMPARE(body->schedule().size(), m_entries);
    const QString saved = rig.path(QStringLiteral("saved.csv"));
    measure(
        "Save", [&] { QVERIFY(body->saveScheduleFile(saved)); }, 1000);
    QVERIFY(QFileInfo(saved).size() > 0);

    for (const QByteArray &path : {QByteArray("/api/status"), QByteArray("/api/entries")}) {
        m_monitor->reset();
        Fetch fetch(server->port(), path);
        QVERIFY(runUntil([&] { return fetch.done(); }, 60000));
        qInfo("stall at %d entries, a served %s: %.1f ms (goal: at most %.0f ms), %lld bytes",
              m_entries, path.constData(), m_monitor->longestMs(), StallGoalMs,
              qint64(fetch.reply().size()));
        QVERIFY(fetch.reply().startsWith("HTTP/1.1 200"));
    }

    // Start: prompts confirmed as they come, until the first entry's "Start" reached the target.
    QTRY_VERIFY_WITH_TIMEOUT(body->findChild<QPushButton *>(QStringLiteral("Go"))->isEnabled(),
                             StartMs);
    FirstCommandWatch firstCommand(rig.path(QStringLiteral("transcript-1.txt")));
    QTimer confirming;
    confirming.setInterval(20);
    connect(&confirming, &QTimer::timeout, this, [&] {
        for (Prompt *p : body->prompter()->prompts())
            p->confirm();
        if (QMessageBox *box = body->startWarningsBox(); box && box->isVisible()) {
            qWarning("Start asked about warnings: %s", qPrintable(box->informativeText()));
            box->button(QMessageBox::Yes)->click();
        }
    });
    const int startsBefore = countOf(rig.commands(), QStringLiteral("Start"));
    m_monitor->reset();
    QTimer::singleShot(0, this, [&] {
        firstCommand.arm();
        body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    });
    confirming.start();
    const bool began = runUntil(
        [&] { return countOf(rig.commands(), QStringLiteral("Start")) > startsBefore; }, 60000);
    if (!began)
        qWarning("commands the target received: %s",
                 qPrintable(rig.commands().join(QStringLiteral("; "))));
    QVERIFY(began);
    runFor(500);
    confirming.stop();
    qInfo("stall at %d entries, Start until the first measurement began: %.1f ms (goal: at most "
          "%.0f ms)",
          m_entries, m_monitor->longestMs(), StallGoalMs);
    qInfo("Start to the first command at the target, %d entries: %.1f ms (goal: at most 500 ms)",
          m_entries, firstCommand.ms());
    body->findChild<QPushButton *>(QStringLiteral("Stop"))->click();
    runFor(500);
}

QTEST_MAIN(BenchStalls)
#include "bench_stalls.moc"
