// Whole-program figures, measured from outside the program:
//   bench_process startup  --build DIR --config FILE [--runs N]
//       process start to the main window shown (offscreen), median of N runs
//   bench_process deadtime --build DIR --config FILE --keys DIR --schedule FILE
//       a run against tarvo-server and a dorvak-sim with zero durations; the time from each
//       entry's end event to the next entry's "Start", as seen on the wire (--dump FILE
//       writes every line with its time; --measure N stops the program after N gaps, so that
//       a long schedule is measured over its first entries)
//   bench_process idle     --build DIR --config FILE --keys DIR --schedule FILE [--seconds S]
//       CPU taken by the program while it waits for a long measurement
//   bench_process memory   --build DIR --config FILE --keys DIR [--schedule FILE] [--seconds S]
//       the program loads the schedule (none: the empty window) and closes its window after S
//       seconds by itself; its resident set just before, and the time it takes to end
// The program's connection goes through a relay in this process that stamps every line,
// so the figures are those of the program, not of a log it writes. Everything listens on
// 127.0.0.1 only, on ports the system picks, and every wait is bounded.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

#include "msgclient/amsg.h"
#include "msgclient/lineassembler.h"

namespace
{

struct Options {
    QString mode;
    QString build;
    QString config;
    QString keys;
    QString schedule;
    QString dump; // deadtime: every line on the wire with its time, for a closer look
    int runs = 20;
    int measure = 0; // deadtime: gaps to measure before the program is stopped (0: the whole run)
    double seconds = 10;
};

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "bench_process: %s\n", qPrintable(why));
    std::exit(2);
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

// A line seen by the relay: when, which way, and the message it carries.
struct WireLine {
    qint64 ns;
    bool fromProgram;
    AMsg msg;
};

// Relays one client connection to the server and stamps every complete line.
class Relay : public QObject
{
public:
    Relay(quint16 serverPort, QElapsedTimer &clock) : m_serverPort(serverPort), m_clock(clock)
    {
        QObject::connect(&m_listener, &QTcpServer::newConnection, this, [this] { accept(); });
        if (!m_listener.listen(QHostAddress::LocalHost, 0))
            fail(QStringLiteral("relay cannot listen"));
    }
    quint16 port() const { return m_listener.serverPort(); }
    const std::vector<WireLine> &lines() const { return m_lines; }
    std::function<void(const WireLine &)> onLine;

private:
    void accept()
    {
        QTcpSocket *client = m_listener.nextPendingConnection();
        auto *server = new QTcpSocket(this);
        // Without these a line written right after another waits for the peer's delayed
        // acknowledgement (up to 40 ms), and the relay would add that to every figure.
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto upAssembler = std::make_shared<LineAssembler>();
        auto downAssembler = std::make_shared<LineAssembler>();
        // Bytes from the program wait until the server connection is up.
        auto pending = std::make_shared<QByteArray>();
        QObject::connect(client, &QTcpSocket::readyRead, this, [=] {
            const QByteArray bytes = client->readAll();
            stamp(*upAssembler, bytes, true);
            if (server->state() == QAbstractSocket::ConnectedState)
                server->write(bytes);
            else
                *pending += bytes;
        });
        QObject::connect(server, &QTcpSocket::connected, this, [=] {
            server->write(*pending);
            pending->clear();
        });
        QObject::connect(server, &QTcpSocket::readyRead, this, [=] {
            const QByteArray bytes = server->readAll();
            stamp(*downAssembler, bytes, false);
            client->write(bytes);
        });
        QObject::connect(client, &QTcpSocket::disconnected, server,
                         &QTcpSocket::disconnectFromHost);
        QObject::connect(server, &QTcpSocket::disconnected, client,
                         &QTcpSocket::disconnectFromHost);
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
    }

    void stamp(LineAssembler &assembler, const QByteArray &bytes, bool fromProgram)
    {
        const qint64 ns = m_clock.nsecsElapsed();
        assembler.append(bytes);
        QByteArray raw;
        while (assembler.takeLine(raw)) {
            WireLine line{ns, fromProgram, AMsg()};
            line.msg.parse(AMsg::decodeLine(raw));
            m_lines.push_back(line);
            if (onLine)
                onLine(m_lines.back());
        }
    }

    QTcpServer m_listener;
    quint16 m_serverPort;
    QElapsedTimer &m_clock;
    std::vector<WireLine> m_lines;
};

class Processes
{
public:
    ~Processes()
    {
        for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) {
            QProcess *p = it->get();
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(3000);
                }
            }
        }
    }
    QProcess *start(const QString &program, const QStringList &args,
                    const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProgram(program);
        p->setArguments(args);
        p->start();
        if (!p->waitForStarted(5000))
            fail(QStringLiteral("cannot start %1").arg(program));
        m_list.push_back(std::move(p));
        return m_list.back().get();
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_list;
};

QString readLineMatching(QProcess *p, const QString &prefix, int timeoutMs)
{
    QString found;
    QByteArray seen;
    waitFor(
        [&] {
            seen += p->readAllStandardOutput();
            for (const QByteArray &line : seen.split('\n'))
                if (line.startsWith(prefix.toUtf8()))
                    found = QString::fromUtf8(line);
            return !found.isEmpty() || p->state() == QProcess::NotRunning;
        },
        timeoutMs);
    return found;
}

QProcessEnvironment offscreenEnv()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printSpread(const char *what, const std::vector<double> &ms, const char *goal)
{
    const auto [lo, hi] = std::minmax_element(ms.begin(), ms.end());
    double sum = 0;
    for (double x : ms)
        sum += x;
    std::printf("%s: median %.1f ms, mean %.1f ms, min %.1f ms, max %.1f ms, n %zu (goal: %s)\n",
                what, median(ms), sum / double(ms.size()), *lo, *hi, ms.size(), goal);
}

int startup(const Options &o)
{
    const QString program = o.build + QStringLiteral("/vimbrel");
    QProcessEnvironment env = offscreenEnv();
    env.insert(QStringLiteral("VIMBREL_QUIT_AFTER_MS"), QStringLiteral("0"));
    std::vector<double> ms;
    for (int i = 0; i < o.runs; ++i) {
        Processes processes;
        QElapsedTimer timer;
        timer.start();
        QProcess *p = processes.start(program, {QStringLiteral("-c"), o.config}, env);
        const QString shown = readLineMatching(p, QStringLiteral("Shown: "), 20000);
        const double elapsed = timer.nsecsElapsed() / 1e6;
        if (shown.isEmpty() || shown.contains(QStringLiteral("<hidden>")))
            fail(QStringLiteral("the main window was not shown: %1")
                     .arg(QString::fromUtf8(p->readAllStandardError())));
        p->waitForFinished(10000);
        if (i > 0) // the first run fills the file cache
            ms.push_back(elapsed);
    }
    printSpread("start-up to main window shown", ms, "at most 400 ms");
    return 0;
}

struct Rig {
    Processes processes;
    QTemporaryDir dir;
    QElapsedTimer clock;
    std::unique_ptr<Relay> relay;
    QProcess *program = nullptr;
    // Without: the program only loads the schedule (if any) and closes after `quitAfterMs`.
    bool autorun = true;
    int quitAfterMs = 0;

    void start(const Options &o, double timeScale, int autorunTimeoutSec)
    {
        clock.start();
        QProcess *server = processes.start(o.build + QStringLiteral("/sim/tarvo-server"),
                                           {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                            QStringLiteral("--port"), QStringLiteral("0"),
                                            QStringLiteral("--keys"), o.keys});
        const QString listening = readLineMatching(server, QStringLiteral("listening on "), 10000);
        if (listening.isEmpty())
            fail(QStringLiteral("tarvo-server did not start"));
        const quint16 port = listening.section(u' ', 2, 2).toUShort();

        QProcess *target = processes.start(
            o.build + QStringLiteral("/sim/dorvak-sim"),
            {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
             QString::number(port), QStringLiteral("--name"), QStringLiteral("Dorvak"),
             QStringLiteral("--key"), QDir(o.keys).filePath(QStringLiteral("Dorvak.key")),
             QStringLiteral("--time-scale"), QString::number(timeScale)});
        if (readLineMatching(target, QStringLiteral("logged in as"), 10000).isEmpty())
            fail(QStringLiteral("dorvak-sim did not log in"));

        relay = std::make_unique<Relay>(port, clock);
        const QString config = dir.filePath(QStringLiteral("bench.cfg"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write %1").arg(config));
        QTextStream out(&file);
        out << "INCLUDE \"" << QFileInfo(o.config).absoluteFilePath() << "\"\n"
            << "TARVO_IP 127.0.0.1\nTARVO_PORT " << relay->port() << "\n"
            << "KEY_ON_TARVO \"" << QDir(o.keys).absoluteFilePath(QStringLiteral("Pelmot.key"))
            << "\"\n"
            << "CSV_FILE_LOCATION \"" << dir.path() << "\"\n";
        file.close();

        QStringList args{QStringLiteral("-c"), config};
        if (!o.schedule.isEmpty())
            args << QStringLiteral("-load") << o.schedule;
        QProcessEnvironment env = offscreenEnv();
        if (autorun)
            args << QStringLiteral("-autorun") << QStringLiteral("-confirm-prompts")
                 << QStringLiteral("-autorun-timeout") << QString::number(autorunTimeoutSec);
        else
            env.insert(QStringLiteral("VIMBREL_QUIT_AFTER_MS"), QString::number(quitAfterMs));
        program = processes.start(o.build + QStringLiteral("/vimbrel"), args, env);
    }
};

bool isEndEvent(const WireLine &l)
{
    return !l.fromProgram && l.msg.type == MsgType::Event &&
           (l.msg.msgName == u"EvEndMeas" || l.msg.msgName == u"EvEndQMeas");
}

bool isStart(const WireLine &l)
{
    return l.fromProgram && l.msg.type == MsgType::Command && l.msg.msgName == u"Start";
}

// The resident set of a process in KiB (VmRSS), -1 when /proc cannot tell.
qint64 rssKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Resident set of a process in bytes (second field of /proc/<pid>/statm, in pages); -1 unknown.
double residentBytesOf(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : -1;
}

int deadtime(const Options &o)
{
    Rig rig;
    rig.start(o, 0, 30);
    int gapsSeen = 0;
    bool ended = false;
    // At the first entry's Start, at the 21st (past what the first entries build once: forms
    // in view, the painting's buffers) and at the last end event.
    double rssFirst = -1, rssSettled = -1, rssLast = -1;
    int startsSeen = 0;
    rig.relay->onLine = [&](const WireLine &l) {
        if (isEndEvent(l)) {
            ended = true;
            rssLast = residentBytesOf(rig.program->processId());
        } else if (isStart(l)) {
            ++startsSeen;
            if (startsSeen == 1)
                rssFirst = residentBytesOf(rig.program->processId());
            else if (startsSeen == 21)
                rssSettled = residentBytesOf(rig.program->processId());
            if (ended) {
                ended = false;
                ++gapsSeen;
            }
        }
    };
    const bool enough = o.measure > 0;
    if (!waitFor(
            [&] {
                return rig.program->state() == QProcess::NotRunning ||
                       (enough && gapsSeen >= o.measure);
            },
            600000))
        fail(QStringLiteral("the run did not end within 10 minutes"));
    const QByteArray out = rig.program->readAllStandardOutput();
    const bool stoppedHere = enough && rig.program->state() != QProcess::NotRunning;
    if (!stoppedHere &&
        (rig.program->exitStatus() != QProcess::NormalExit || rig.program->exitCode() != 0)) {
        std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
        fail(
            QStringLiteral("the run did not end well (exit code %1)").arg(rig.program->exitCode()));
    }

    std::vector<double> gaps;
    int starts = 0;
    qint64 firstStart = -1, lastStart = -1, pendingEnd = -1;
    for (const WireLine &l : rig.relay->lines()) {
        if (isEndEvent(l)) {
            pendingEnd = l.ns;
        } else if (isStart(l)) {
            ++starts;
            if (firstStart < 0)
                firstStart = l.ns;
            lastStart = l.ns;
            if (pendingEnd >= 0)
                gaps.push_back((l.ns - pendingEnd) / 1e6);
            pendingEnd = -1;
        }
    }
    if (!o.dump.isEmpty()) {
        QFile dump(o.dump);
        if (dump.open(QIODevice::WriteOnly)) {
            QTextStream out(&dump);
            for (const WireLine &l : rig.relay->lines())
                out << QString::number(l.ns / 1e6, 'f', 3) << (l.fromProgram ? " > " : " < ")
                    << l.msg.line << "\n";
        }
    }
    if (gaps.empty())
        fail(QStringLiteral("no end event was followed by a Start (%1 starts)").arg(starts));
    std::printf("entries started: %d, lines on the wire: %zu\n", starts, rig.relay->lines().size());
    printSpread("dead time per entry (end event to next Start)", gaps, "at most 90 ms");
    if (starts > 1)
        std::printf("Start to Start: %.1f ms per entry\n",
                    (lastStart - firstStart) / 1e6 / (starts - 1));
    if (rssFirst > 0 && rssLast > 0)
        std::printf("resident set from the first Start to the last end event: %.2f -> %.2f MB, "
                    "growth %.2f MB over %d entries\n",
                    rssFirst / 1e6, rssLast / 1e6, (rssLast - rssFirst) / 1e6, starts);
    if (rssSettled > 0 && rssLast > 0)
        std::printf("resident set from the 21st Start to the last end event: growth %.2f MB over "
                    "%d entries\n",
                    (rssLast - rssSettled) / 1e6, starts - 20);
    return 0;
}

// utime + stime of a process in clock ticks, from /proc.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // After the name: state is field 3, utime 14 and stime 15 (1-based, whole line).
    if (fields.size() < 13)
        return -1;
    return fields.at(11).toLongLong() + fields.at(12).toLongLong();
}

int memory(const Options &o)
{
    Rig rig;
    rig.autorun = false;
    rig.quitAfterMs = int(o.seconds * 1000);
    rig.start(o, 1, 30);
    const qint64 pid = rig.program->processId();
    qint64 rss = -1;
    QByteArray seen;
    QElapsedTimer closing;
    QElapsedTimer sampled;
    sampled.start();
    // The last sample before the window closes: the schedule loaded, the window idle.
    if (!waitFor(
            [&] {
                seen += rig.program->readAllStandardOutput();
                if (seen.contains("Shown: ")) {
                    closing.start();
                    return true;
                }
                if (sampled.elapsed() >= 50) {
                    sampled.restart();
                    if (const qint64 now = rssKiB(pid); now >= 0)
                        rss = now;
                }
                return rig.program->state() == QProcess::NotRunning;
            },
            rig.quitAfterMs + 60000) ||
        !closing.isValid())
        fail(QStringLiteral("the program did not close its window"));
    if (!waitFor([&] { return rig.program->state() == QProcess::NotRunning; }, 60000))
        fail(QStringLiteral("the program did not end within a minute of closing"));
    const double closeMs = closing.nsecsElapsed() / 1e6;
    std::printf("resident set of the program, %s: %lld KiB; closing took %.0f ms (goal: at most "
                "500 ms)\n",
                o.schedule.isEmpty() ? "empty window"
                                     : qPrintable(QFileInfo(o.schedule).fileName()),
                rss, closeMs);
    return 0;
}

int idle(const Options &o)
{
    Rig rig;
    bool measuring = false;
    rig.start(o, 1, 30);
    rig.relay->onLine = [&measuring](const WireLine &l) {
        if (!l.fromProgram && l.msg.type == MsgType::Event &&
            (l.msg.msgName == u"EvStartMeas" || l.msg.msgName == u"EvStartQMeas"))
            measuring = true;
    };
    if (!waitFor([&] { return measuring || rig.program->state() == QProcess::NotRunning; },
                 60000) ||
        !measuring)
        fail(QStringLiteral("the measurement did not start"));
    QThread::msleep(1000); // let the start of the measurement settle
    const qint64 pid = rig.program->processId();
    const qint64 before = cpuTicks(pid);
    QElapsedTimer wall;
    wall.start();
    waitFor([&] { return wall.elapsed() >= qint64(o.seconds * 1000); },
            int(o.seconds * 1000) + 5000);
    const qint64 after = cpuTicks(pid);
    const double cpuSec = double(after - before) / double(sysconf(_SC_CLK_TCK));
    const double wallSec = wall.nsecsElapsed() / 1e9;
    if (before < 0 || after < 0 || rig.program->state() == QProcess::NotRunning)
        fail(QStringLiteral("the program ended during the measurement"));
    std::printf(
        "idle CPU while a measurement runs: %.2f %% of a core over %.1f s (goal: at most 1 %%)\n",
        100.0 * cpuSec / wallSec, wallSec);
    return 0;
}

Options parse(const QStringList &args)
{
    Options o;
    if (args.size() < 2)
        fail(QStringLiteral(
            "usage: bench_process startup|deadtime|idle|memory --build DIR --config FILE "
            "[--keys DIR] [--schedule FILE] [--runs N] [--seconds S] [--dump FILE] [--measure N]"));
    o.mode = args.at(1);
    for (int i = 2; i + 1 < args.size(); i += 2) {
        const QString &key = args.at(i);
        const QString &value = args.at(i + 1);
        if (key == u"--build")
            o.build = value;
        else if (key == u"--config")
            o.config = value;
        else if (key == u"--keys")
            o.keys = value;
        else if (key == u"--schedule")
            o.schedule = QFileInfo(value).absoluteFilePath();
        else if (key == u"--dump")
            o.dump = value;
        else if (key == u"--measure")
            o.measure = std::max(0, value.toInt());
        else if (key == u"--runs")
            o.runs = std::max(2, value.toInt());
        else if (key == u"--seconds")
            o.seconds = std::max(1.0, value.toDouble());
        else
            fail(QStringLiteral("unknown option %1").arg(key));
    }
    if (o.build.isEmpty() || o.config.isEmpty())
        fail(QStringLiteral("--build and --config are needed"));
    if (o.mode != u"startup" && (o.keys.isEmpty() || (o.schedule.isEmpty() && o.mode != u"memory")))
        fail(QStringLiteral("--keys and --schedule are needed"));
    return o;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Options o = parse(app.arguments());
    if (o.mode == u"startup")
        return startup(o);
    if (o.mode == u"deadtime")
        return deadtime(o);
    if (o.mode == u"idle")
        return idle(o);
    if (o.mode == u"memory")
        return memory(o);
    fail(QStringLiteral("unknown mode %1").arg(o.mode));
}
