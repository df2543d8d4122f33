// Notifications: every event kind by a command (its JSON on the command's standard input)
// and by a POST to a receiver in this test; retries with pauses, time limits, and a failure
// logged once per kind until that way works again. The settings from the configuration.
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "config/configstore.h"
#include "watch/notifier.h"

namespace
{
// The longest a test waits for a signal or state, not a fixed pause: the waits end as soon as
// their condition holds. It is longer than the 10000 ms time limit that the configuration falls
// back to.
constexpr int WaitMs = 15000;

// A receiver of POSTs on 127.0.0.1: answers each with the next status of its list (the last
// one again when the list is used up) and keeps the bodies it got.
class Receiver : public QObject
{
public:
    // The list must not be empty, since its last status answers all requests beyond its end.
    explicit Receiver(QList<int> statuses) : m_statuses(std::move(statuses))
    {
        // Port 0 lets the system choose a free port, so tests can run side by side; url() asks the
        // server which one it got.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken here.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
            }
        });
    }
    QUrl url() const
    {
        // The path plays the part of a secret in the address. Tests look for it in logged and kept
        // texts, where it must not appear.
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1/hook/secret-path").arg(m_server.serverPort()));
    }
    // Both lists grow together, once per complete request: the same index is the same request, and
    // their size is the number of tries received.
    QList<QByteArray> bodies;
    QList<QByteArray> heads;

private:
    void read(QTcpSocket *s)
    {
        // A request may arrive in pieces, so the bytes are gathered per socket and looked at
        // afresh on each arrival until header and body are whole.
        QByteArray &data = m_buffers[s];
        data += s->readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = data.left(end);
        qsizetype length = 0;
        // The name is compared in lower case, as HTTP header names ignore case; 15 is the length
        // of "content-length:". Without that header the length stays 0 and the body is taken as
        // empty.
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (data.size() < end + 4 + length)
            return;
        heads << head;
        bodies << data.mid(end + 4, length);
        // `data` refers into this hash and must not be used after this. The header and body were
        // copied out above.
        m_buffers.remove(s);
        // The body was appended already, so size - 1 is this request's index. With {503, 500, 200}
        // the third request gets 200, and so would a fourth.
        const int status = m_statuses.value(bodies.size() - 1, m_statuses.last());
        s->write("HTTP/1.1 " + QByteArray::number(status) +
                 " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<int> m_statuses;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// One event of each kind, as the detector makes them from two snapshots.
QVector<WatchEvent> oneOfEachKind()
{
    // One time for all snapshots, so the steps differ only by the fields set below and not by how
    // long the test takes.
    const QDateTime at = QDateTime::currentDateTime();
    auto running = [at] {
        StatusSnapshot s;
        s.now = at;
        s.run = WatchRunState::Running;
        StatusEntry e;
        e.number = 1;
        e.sample = QStringLiteral("CuO A");
        e.state = WatchEntryState::Measuring;
        s.entries = {e, e};
        s.entries[1].number = 2;
        s.entries[1].state = WatchEntryState::NotYetRun;
        s.current = 0;
        return s;
    };
    QVector<WatchEvent> events;
    // The same detector sees all steps in turn, each starting from the snapshot the step before
    // ended with. Together they give the nine kinds in the order of AllKinds.
    WatchEventDetector detector(10);
    // Two equal snapshots. What is then changed in `b` is the whole difference the first step
    // sees: a prompt, an entry in error, a hold, a near end of beamtime and a near action.
    StatusSnapshot a = running(), b = running();
    b.prompts = {{QStringLiteral("IC gases"), QStringLiteral("Change the gases."), at}};
    b.entries[0].state = WatchEntryState::Error;
    b.run = WatchRunState::Held;
    b.held = WatchHold::Target;
    b.beamtimeEnd = at.addSecs(60);
    b.firstLateNumber = 2;
    b.nextAction = {true, 2, QStringLiteral("ZnO"), QStringLiteral("IC gases"), at.addSecs(60)};
    events += detector.next(a, b);
    StatusSnapshot c = b;
    c.run = WatchRunState::Running;
    c.held = WatchHold::None;
    // The wait warning only once the run no longer holds for the target.
    c.waitWarning = QStringLiteral("held long");
    events += detector.next(b, c);
    StatusSnapshot d = c;
    d.run = WatchRunState::Stopped;
    events += detector.next(c, d);
    // Built from `c` but compared with `d` below, so the last step goes from stopped to ended.
    StatusSnapshot e = c;
    e.run = WatchRunState::Ended;
    events += detector.next(d, e);
    return events;
}

// Compared in order, not as a set: a change in the order in which the detector reports events
// shows up here.
const QStringList AllKinds{"prompt", "entry-error",  "held",    "beamtime", "ahead",
                           "back",   "wait-warning", "stopped", "ended"};

QStringList kindsIn(const QList<QByteArray> &jsonLines)
{
    // A line that is not JSON, or has no "event", adds an empty string instead of being skipped,
    // so it spoils the comparison with the expected kinds.
    QStringList out;
    for (const QByteArray &l : jsonLines)
        out << QJsonDocument::fromJson(l).object().value(QStringLiteral("event")).toString();
    return out;
}

QByteArray fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QJsonObject numbered(QJsonObject json, int id)
{
    // Works on its own copy, so the event the test keeps for comparison stays without the number
    // that the notifier adds on sending.
    json.insert(QStringLiteral("id"), id);
    return json;
}

WatchEvent eventOf(const QString &kind)
{
    // The bare minimum of an event, for tests about the way it is delivered and not about its
    // contents.
    return {kind, QJsonObject{{QStringLiteral("event"), kind}}};
}
} // namespace

// Each test makes its own notifier, and with it fresh numbers, failures and log state. Spies are
// attached before the event they should catch, because a signal sent earlier would be missed.
class TestNotifier : public QObject
{
    Q_OBJECT
private slots:
    void everyKindByCommand();
    void everyKindByPost();
    void postRetriesWithPauses();
    void postsInOrderAndStaleRetriesDropped();
    void retriesOnlyWhatMaySucceed_data();
    void retriesOnlyWhatMaySucceed();
    void inFlightUntilDeliveredOrFailedForGood();
    void failuresAreLoggedOncePerKind_data();
    void failuresAreLoggedOncePerKind();
    void commandTimeLimit();
    void endingWhileACommandRuns();
    void commandEndedWholeAtItsLimit();
    void settingsFromConfiguration();
    void bodyAndHeaderForAHook_data();
    void bodyAndHeaderForAHook();
    void hookSettingsFromConfiguration_data();
    void hookSettingsFromConfiguration();
    void commandItemsWithQuotes_data();
    void commandItemsWithQuotes();
};

void TestNotifier::everyKindByCommand()
{
    const QVector<WatchEvent> events = oneOfEachKind();
    QStringList kinds;
    for (const WatchEvent &e : events)
        kinds << e.kind;
    // Settles first that the detector gave the right events, so a mismatch further down points to
    // the delivery.
    QCOMPARE(kinds, AllKinds);

    QTemporaryDir dir;
    // The blank in the name shows that the arguments reach the command as separate items and are
    // not split again.
    const QString file = dir.filePath(QStringLiteral("events with blank.jsonl"));
    NotifySettings s;
    s.command = {QStandardPaths::findExecutable(QStringLiteral("tee")), QStringLiteral("-a"), file};
    // findExecutable gives an empty string where the program is not found; the test then stops
    // here instead of failing later on a missing delivery.
    QVERIFY(!s.command.first().isEmpty());
    Notifier notifier(s);
    QSignalSpy delivered(&notifier, &Notifier::delivered);
    QSignalSpy failed(&notifier, &Notifier::failed);
    // One at a time, so the lines are in order.
    for (const WatchEvent &e : events) {
        const qsizetype before = delivered.size();
        notifier.notify(e);
        QTRY_VERIFY_WITH_TIMEOUT(delivered.size() > before, WaitMs);
    }
    QCOMPARE(failed.size(), 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    // Splitting at line ends leaves an empty piece after the last one: nine events give ten
    // pieces. Taking it off also proves that the last event ended its line.
    QCOMPARE(lines.takeLast(), QByteArray()); // each event is one line
    QCOMPARE(kindsIn(lines), AllKinds);
    // Each as the detector made it, with its number, rising from 1.
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(QJsonDocument::fromJson(lines.at(i)).object(), numbered(events.at(i).json, i + 1));
}

void TestNotifier::everyKindByPost()
{
    // The single status serves all nine requests, as the last one is repeated.
    Receiver receiver({200});
    NotifySettings s;
    s.url = receiver.url();
    Notifier notifier(s);
    QSignalSpy delivered(&notifier, &Notifier::delivered);
    const QVector<WatchEvent> events = oneOfEachKind();
    for (const WatchEvent &e : events) {
        const qsizetype before = delivered.size();
        notifier.notify(e);
        QTRY_VERIFY_WITH_TIMEOUT(delivered.size() > before, WaitMs);
    }
    QCOMPARE(kindsIn(receiver.bodies), AllKinds);
    QCOMPARE(QJsonDocument::fromJson(receiver.bodies.first()).object(),
             numbered(events.first().json, 1));
    QVERIFY(receiver.heads.first().startsWith("POST /hook/secret-path HTTP/1.1"));
    // Lowered before the search, since the case in which a header name is sent does not matter.
    QVERIFY(receiver.heads.first().toLower().contains("content-type: application/json"));
}

void TestNotifier::postRetriesWithPauses()
{
    Receiver receiver({503, 500, 200});
    NotifySettings s;
    s.url = receiver.url();
    s.retries = 3;
    s.backoffMs = 20;
    Notifier notifier(s);
    QSignalSpy delivered(&notifier, &Notifier::delivered);
    QSignalSpy failed(&notifier, &Notifier::failed);
    QSignalSpy logged(&notifier, &Notifier::log);
    notifier.notify(eventOf(QStringLiteral("held")));
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 1, WaitMs);
    QCOMPARE(receiver.bodies.size(), 3); // two refused, the third taken
    // A retry repeats the same body, number included, so a receiver can recognise an event it has
    // seen before.
    QCOMPARE(receiver.bodies.at(0), receiver.bodies.at(2));
    QCOMPARE(failed.size(), 0);
    // Refusals that a later retry makes good are not logged.
    QCOMPARE(logged.size(), 0);
}

void TestNotifier::postsInOrderAndStaleRetriesDropped()
{
    // Each first try of an event is refused once; every retry is taken.
    Receiver receiver({503, 200, 503, 200, 503, 200});
    NotifySettings s;
    s.url = receiver.url();
    // Long enough for "back" to be handed over while the retry of "held" is still waiting.
    s.backoffMs = 300;
    Notifier notifier(s);
    QSignalSpy delivered(&notifier, &Notifier::delivered);
    QSignalSpy failed(&notifier, &Notifier::failed);
    notifier.notify(eventOf(QStringLiteral("prompt")));
    notifier.notify(eventOf(QStringLiteral("entry-error")));
    // The later one waits for the earlier one's retry: they arrive in order.
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 2, WaitMs);
    QCOMPARE(kindsIn(receiver.bodies),
             (QStringList{"prompt", "prompt", "entry-error", "entry-error"}));

    // "held" refused, and "back" comes while its retry waits: "held" is not sent after it.
    QSignalSpy retrying(&notifier, &Notifier::retrying);
    notifier.notify(eventOf(QStringLiteral("held")));
    // Waiting for this signal makes sure that "held" has been refused and its retry is pending
    // before "back" comes.
    QTRY_COMPARE_WITH_TIMEOUT(retrying.size(), 1, WaitMs);
    QCOMPARE(receiver.bodies.size(), 5);
    notifier.notify(eventOf(QStringLiteral("back")));
    QTRY_COMPARE_WITH_TIMEOUT(delivered.size(), 3, WaitMs);
    QCOMPARE(delivered.last().first().toString(), QStringLiteral("back"));
    // The dropped event no longer counts as under way, though it was neither delivered nor
    // reported as failed.
    QCOMPARE(notifier.inFlight(), 0);
    QTest::qWait(2 * s.backoffMs); // were its retry still due, it would come now
    QCOMPARE(kindsIn(receiver.bodies).mid(4), (QStringList{"held", "back"}));
    QCOMPARE(failed.size(), 0);
    // Numbered as they came, rising.
    QList<qint64> ids;
    for (const QByteArray &body : std::as_const(receiver.bodies))
        ids << QJsonDocument::fromJson(body).object().value(QStringLiteral("id")).toInteger();
    // A retry keeps its event's number, and the dropped "held" keeps the 3 it was given, so "back"
    // is 4 and not 3.
    QCOMPARE(ids, (QList<qint64>{1, 1, 2, 2, 3, 4}));
}

void TestNotifier::retriesOnlyWhatMaySucceed_data()
{
    // Requests expected with two retries allowed: 3 is the first try and both retries, 1 means the
    // status was taken as final. Among the 4xx rows only 408 and 429 are tried again.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tries");
    QTest::newRow("400") << 400 << 1;
    QTest::newRow("401") << 401 << 1;
    QTest::newRow("404") << 404 << 1;
    QTest::newRow("408 Request Timeout") << 408 << 3;
    QTest::newRow("429 Too Many Requests") << 429 << 3;
    QTest::newRow("500") << 500 << 3;
    QTest::newRow("503") << 503 << 3;
}

void TestNotifier::retriesOnlyWhatMaySucceed()
{
    QFETCH(int, status);
    QFETCH(int, tries);
    Receiver receiver({status});
    NotifySettings s;
    s.url = receiver.url();
    s.retries = 2;
    s.backoffMs = 10;
    Notifier notifier(s);
    QSignalSpy failed(&notifier, &Notifier::failed);
    notifier.notify(eventOf(QStringLiteral("ended")));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, WaitMs);
    // Read once the failure is final, so no further try of this event is due.
    QCOMPARE(receiver.bodies.size(), tries);
    QVERIFY(failed.first().at(2).toString().contains(QString::number(status)));
}

void TestNotifier::inFlightUntilDeliveredOrFailedForGood()
{
    // The first event is taken at its second try; the second is refused to the last retry.
    Receiver receiver({500, 200, 500});
    NotifySettings s;
    s.url = receiver.url();
    s.retries = 2;
    s.backoffMs = 20;
    // `false` exits with status 1 at once, so each event fails by the command whatever becomes of
    // its POST.
    s.command = {QStandardPaths::findExecutable(QStringLiteral("false"))};
    Notifier notifier(s);
    QSignalSpy settled(&notifier, &Notifier::settled);
    notifier.notify(eventOf(QStringLiteral("held")));
    QVERIFY(notifier.inFlight() >= 2); // the command and the POST
    // The bound must cover the worst case: three tries that each run into the time limit, with
    // pauses of 20 and then 40 ms between them, the second being twice the first.
    QVERIFY(notifier.settleBoundMs() >= s.timeoutMs * 3 + 20 + 40);
    // Comes once for the event, after both the failed command and the retried POST are done. Two
    // bodies then show the refusal and the accepted retry.
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 1, WaitMs);
    QCOMPARE(notifier.inFlight(), 0);
    QCOMPARE(receiver.bodies.size(), 2);
    notifier.notify(eventOf(QStringLiteral("ended")));
    QTRY_COMPARE_WITH_TIMEOUT(settled.size(), 2, WaitMs);
    // Two requests came from the first event. The third status, 500, answers the second event's
    // first try and is repeated for its two retries: 2 + 3 = 5.
    QCOMPARE(receiver.bodies.size(), 5); // its first try and both retries
    const QStringList failures = notifier.failures();
    // Two from the command, one for each event, and one from the POST of "ended". The first POST
    // succeeded in the end and leaves no entry.
    QCOMPARE(failures.size(), 3);
    // Each failure for good once, saying how and where, without the address's secret path.
    QCOMPARE(
        failures.filter(QStringLiteral("by NOTIFY_COMMAND: it ended with exit status 1")).size(),
        2);
    const QStringList posted = failures.filter(QStringLiteral("to NOTIFY_URL"));
    QCOMPARE(posted.size(), 1);
    QVERIFY2(
        posted.first().startsWith(QStringLiteral("\"ended\" to NOTIFY_URL [http://127.0.0.1:")) &&
            posted.first().endsWith(QStringLiteral("HTTP 500")) &&
            !posted.first().contains(QStringLiteral("secret-path")),
        qPrintable(posted.first()));
}

void TestNotifier::failuresAreLoggedOncePerKind_data()
{
    // Only the way named here is set up in the notifier, so each row sees the failures of one way
    // alone.
    QTest::addColumn<QString>("channel");
    QTest::newRow("command") << "command";
    QTest::newRow("url") << "url";
}

void TestNotifier::failuresAreLoggedOncePerKind()
{
    QFETCH(QString, channel);
    Receiver receiver({500});
    QTemporaryDir dir;
    NotifySettings s;
    s.retries = 1;
    s.backoffMs = 10;
    if (channel == QLatin1String("command"))
        s.command = {QStandardPaths::findExecutable(QStringLiteral("false"))};
    else
        s.url = receiver.url();
    Notifier notifier(s);
    QSignalSpy failed(&notifier, &Notifier::failed);
    QSignalSpy logged(&notifier, &Notifier::log);
    for (const QString &kind :
         {QStringLiteral("prompt"), QStringLiteral("prompt"), QStringLiteral("held")}) {
        // Each failure is awaited before the next event, so the second "prompt" meets a failure of
        // its kind that is already logged.
        const qsizetype before = failed.size();
        notifier.notify(eventOf(kind));
        QTRY_VERIFY_WITH_TIMEOUT(failed.size() > before, WaitMs);
    }
    // The signal comes for each failed event, even where the log stays silent about a repeated
    // kind.
    QCOMPARE(failed.size(), 3);
    QCOMPARE(logged.size(), 2); // the second "prompt" is not logged again
    QVERIFY(logged.at(0).at(0).toString().contains(QStringLiteral("\"prompt\"")));
    QVERIFY(logged.at(1).at(0).toString().contains(QStringLiteral("\"held\"")));
    if (channel == QLatin1String("command")) {
        QVERIFY(logged.at(0).at(0).toString().contains(QStringLiteral("exit status 1")));
    } else {
        QCOMPARE(receiver.bodies.size(), 6); // each event twice: once and one retry
        // Where it went, without the path that may hold the receiver's secret.
        QVERIFY(!logged.at(0).at(0).toString().contains(QStringLiteral("secret-path")));
        QVERIFY(logged.at(0).at(0).toString().contains(QStringLiteral("127.0.0.1")));
    }
}

void TestNotifier::commandTimeLimit()
{
    NotifySettings s;
    s.command = {QStandardPaths::findExecutable(QStringLiteral("sleep")), QStringLiteral("60")};
    s.timeoutMs = 200;
    Notifier notifier(s);
    QSignalSpy failed(&notifier, &Notifier::failed);
    notifier.notify(eventOf(QStringLiteral("prompt")));
    // Checked before the event loop runs again, so it shows that notify() came back with the
    // command still under way.
    QCOMPARE(failed.size(), 0); // the caller does not wait for the command
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, WaitMs);
    QVERIFY(failed.at(0).at(2).toString().contains(QStringLiteral("longer than")));

    // A program that cannot be started fails in another way than one that runs too long, and has
    // to be reported too.
    NotifySettings missing;
    missing.command = {QStringLiteral("/nonexistent/notify-me")};
    Notifier nobody(missing);
    QSignalSpy logged(&nobody, &Notifier::log);
    nobody.notify(eventOf(QStringLiteral("ended")));
    QTRY_COMPARE_WITH_TIMEOUT(logged.size(), 1, WaitMs);
    QVERIFY(logged.at(0).at(0).toString().contains(QStringLiteral("cannot be started")));
}

void TestNotifier::commandEndedWholeAtItsLimit()
{
    // A script that leaves a long sleep behind, named in a file: its time limit ends both.
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("sleep.pid"));
    NotifySettings s;
    // The shell writes the background sleep's process id to the file, then stays busy with a
    // second sleep until the limit. The closing `true` keeps that sleep from being the last
    // command, which some shells run in their own place.
    s.command = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                 QStringLiteral("sleep 120 & echo $! > '%1'; sleep 120; true").arg(pidFile)};
    // Has to leave the shell time to write the id, yet be far below the 120 seconds of the sleeps.
    s.timeoutMs = 500;
    Notifier notifier(s);
    QSignalSpy failed(&notifier, &Notifier::failed);
    notifier.notify(eventOf(QStringLiteral("prompt")));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, WaitMs);
    const qint64 pid = fileText(pidFile).trimmed().toLongLong();
    // A missing or empty file gives 0. Without this check the search below would find no such
    // process and pass without having tested anything.
    QVERIFY(pid > 1);
    // Gone, or at most a zombie waiting for whoever reaps it now.
    auto running = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // The state letter follows the name in parentheses, as in "812 (sleep) Z 1". The last
        // parenthesis is sought because the name may hold some itself, and the letter is two
        // characters on. Text without one counts as still running.
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || text.mid(close + 2, 1) != "Z";
    };
    // Tried repeatedly, since a killed process may take a moment to go after the failure was
    // reported.
    QTRY_VERIFY_WITH_TIMEOUT(!running(), WaitMs);
}

void TestNotifier::endingWhileACommandRuns()
{
    // The program ends right after the last event of an unattended run: the command still
    // gets it, and its end reaches nothing of the notifier that is gone.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("events.jsonl"));
    NotifySettings s;
    s.command = {QStandardPaths::findExecutable(QStringLiteral("tee")), QStringLiteral("-a"), file};
    // Held by pointer so that the test can choose the moment at which the notifier is destroyed.
    auto notifier = std::make_unique<Notifier>(s);
    notifier->notify(eventOf(QStringLiteral("ended")));
    // No event loop runs between this and the reading of the file, so the destructor itself has to
    // see to it that `tee` gets the event and writes it.
    notifier.reset();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the first piece is taken, as splitting leaves an empty one after the line end.
    QCOMPARE(kindsIn(f.readAll().split('\n').mid(0, 1)), QStringList{"ended"});

    NotifySettings slow;
    slow.command = {QStandardPaths::findExecutable(QStringLiteral("sleep")), QStringLiteral("60")};
    auto sleeper = std::make_unique<Notifier>(slow);
    sleeper->notify(eventOf(QStringLiteral("ended")));
    sleeper.reset(); // ends it after the grace instead of waiting a minute
}

void TestNotifier::settingsFromConfiguration()
{
    ConfigStore config;
    // With nothing configured there is neither a way to notify nor a problem to report, and the
    // notifier counts as inactive.
    NotifySettings none = NotifySettings::fromConfig(config);
    QVERIFY(none.command.isEmpty());
    QVERIFY(!none.url.isValid());
    QCOMPARE(none.aheadMin, 0);
    QVERIFY(none.problems.isEmpty());
    QVERIFY(!Notifier(none).isActive());

    // The whole text after the key, quotes included. The value set beside it holds just the first
    // item, so the arguments expected below can only come from this text.
    const QString command = QStringLiteral(" /usr/bin/tee -a \"my events.jsonl\"");
    config.set(QStringLiteral("NOTIFY_COMMAND"), QStringLiteral("/usr/bin/tee"), command);
    config.set(QStringLiteral("NOTIFY_URL"), QStringLiteral("https://hooks.invalid/x?k=1"),
               QString());
    config.set(QStringLiteral("NOTIFY_TIMEOUT_SEC"), QStringLiteral("3"), QString());
    config.set(QStringLiteral("NOTIFY_AHEAD_MIN"), QStringLiteral("15"), QString());
    NotifySettings s = NotifySettings::fromConfig(config);
    QCOMPARE(s.command, (QStringList{"/usr/bin/tee", "-a", "my events.jsonl"}));
    QCOMPARE(s.url, QUrl(QStringLiteral("https://hooks.invalid/x?k=1")));
    // Given in seconds and kept in milliseconds: 3 becomes 3000.
    QCOMPARE(s.timeoutMs, 3000);
    QCOMPARE(s.aheadMin, 15);
    QVERIFY(s.problems.isEmpty());

    // Three unusable values: a scheme that is not accepted, a word for a number and a negative
    // number. Each is replaced by its default and adds one problem, while the command set earlier
    // adds none.
    config.set(QStringLiteral("NOTIFY_URL"), QStringLiteral("ftp://files.invalid/x"), QString());
    config.set(QStringLiteral("NOTIFY_TIMEOUT_SEC"), QStringLiteral("soon"), QString());
    config.set(QStringLiteral("NOTIFY_AHEAD_MIN"), QStringLiteral("-5"), QString());
    s = NotifySettings::fromConfig(config);
    QVERIFY(!s.url.isValid());
    QCOMPARE(s.timeoutMs, 10000);
    QCOMPARE(s.aheadMin, 0);
    QCOMPARE(s.problems.size(), 3);
}

void TestNotifier::bodyAndHeaderForAHook_data()
{
    // The enum travels through the table as an int and is cast back in the test.
    QTest::addColumn<int>("body");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray text = "The run has ended. 3 ended well.";
    // The empty expectation marks the row whose body is the whole event; it is compared as a JSON
    // object, so the order of its fields does not matter.
    QTest::newRow("event") << int(NotifySettings::Body::Json) << QByteArray("application/json")
                           << QByteArray();
    QTest::newRow("plain text") << int(NotifySettings::Body::Text)
                                << QByteArray("text/plain; charset=utf-8") << text;
    // Just the named field with the event's text goes out, without the kind or the number.
    QTest::newRow("one field") << int(NotifySettings::Body::Field) << QByteArray("application/json")
                               << QByteArray("{\"content\":\"" + text + "\"}");
}

void TestNotifier::bodyAndHeaderForAHook()
{
    QFETCH(int, body);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, expected);
    // Refused on purpose: a delivered event would log nothing, and the test needs a log line to
    // search for the header's value. With no retries it comes after a single request.
    Receiver receiver({500});
    NotifySettings s;
    s.url = receiver.url();
    s.retries = 0;
    s.body = NotifySettings::Body(body);
    s.bodyField = QStringLiteral("content");
    s.headerName = "X-Hook-Key";
    s.headerValue = "hook-secret-4711";
    Notifier notifier(s);
    QSignalSpy logged(&notifier, &Notifier::log);
    WatchEvent e = eventOf(QStringLiteral("ended"));
    // Must be the same sentence as in the table, as the text and field bodies are made from it.
    e.json.insert(QStringLiteral("text"), QStringLiteral("The run has ended. 3 ended well."));
    notifier.notify(e);
    QTRY_COMPARE_WITH_TIMEOUT(logged.size(), 1, WaitMs);
    QCOMPARE(receiver.bodies.size(), 1);
    if (expected.isEmpty())
        QCOMPARE(QJsonDocument::fromJson(receiver.bodies.first()).object(), numbered(e.json, 1));
    else
        QCOMPARE(receiver.bodies.first(), expected);
    const QByteArray head = receiver.heads.first().toLower();
    QVERIFY2(head.contains("content-type: " + type), head.constData());
    QVERIFY2(head.contains("x-hook-key: hook-secret-4711"), head.constData());
    // The header's value is kept out of what is logged and kept.
    QVERIFY(!logged.first().first().toString().contains(QStringLiteral("hook-secret")));
    QVERIFY(!notifier.failures().join(u' ').contains(QStringLiteral("hook-secret")));
}

void TestNotifier::hookSettingsFromConfiguration_data()
{
    QTest::addColumn<QString>("bodyLine");
    QTest::addColumn<QString>("headerLine");
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("field");
    // Name and value joined by "=", so one column checks both; empty means that no header is taken
    // over.
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("problems");
    QTest::newRow("none") << QString() << QString() << int(NotifySettings::Body::Json) << QString()
                          << QByteArray() << 0;
    // The line is split at its first colon and the blank after it dropped: "Authorization: Bearer
    // abc.def" gives the name Authorization and the value "Bearer abc.def".
    QTest::newRow("text, bearer") << " text"
                                  << " Authorization: Bearer abc.def"
                                  << int(NotifySettings::Body::Text) << QString()
                                  << QByteArray("Authorization=Bearer abc.def") << 0;
    QTest::newRow("field, quoted header") << " field content"
                                          << " \"X-Key: a b\"" << int(NotifySettings::Body::Field)
                                          << "content" << QByteArray("X-Key=a b") << 0;
    // A body setting that cannot be used falls back to JSON and is reported as one problem, so
    // events still go out.
    QTest::newRow("unknown body") << " xml" << QString() << int(NotifySettings::Body::Json)
                                  << QString() << QByteArray() << 1;
    QTest::newRow("field without a name")
        << " field" << QString() << int(NotifySettings::Body::Json) << QString() << QByteArray()
        << 1;
    QTest::newRow("header without a colon")
        << QString() << " Bearer abc" << int(NotifySettings::Body::Json) << QString()
        << QByteArray() << 1;
    QTest::newRow("header the request sets itself")
        << QString() << " Content-Type: text/html" << int(NotifySettings::Body::Json) << QString()
        << QByteArray() << 1;
    // A carriage return would end this header and begin another one, so the line is refused whole
    // and not cut at the break.
    QTest::newRow("header with a line break")
        << QString() << " X-Key: a\rInjected: b" << int(NotifySettings::Body::Json) << QString()
        << QByteArray() << 1;
}

void TestNotifier::hookSettingsFromConfiguration()
{
    QFETCH(QString, bodyLine);
    QFETCH(QString, headerLine);
    QFETCH(int, body);
    QFETCH(QString, field);
    QFETCH(QByteArray, header);
    QFETCH(int, problems);
    ConfigStore config;
    // An empty column leaves the item out of the configuration altogether, which is not the same
    // as setting it to nothing.
    if (!bodyLine.isEmpty())
        config.set(QStringLiteral("NOTIFY_BODY"), bodyLine.trimmed(), bodyLine);
    if (!headerLine.isEmpty())
        config.set(QStringLiteral("NOTIFY_HEADER"), headerLine.trimmed(), headerLine);
    const NotifySettings s = NotifySettings::fromConfig(config);
    QCOMPARE(int(s.body), body);
    QCOMPARE(s.bodyField, field);
    QCOMPARE(s.headerName.isEmpty() ? QByteArray() : s.headerName + '=' + s.headerValue, header);
    QCOMPARE(s.problems.size(), problems);
    // A refused header line is not repeated in the log: it may hold a secret.
    for (const QString &p : s.problems)
        QVERIFY(!p.contains(QStringLiteral("abc")) && !p.contains(QStringLiteral("Injected")));
}

void TestNotifier::commandItemsWithQuotes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << " /usr/bin/tee -a events.jsonl"
                           << QStringList{"/usr/bin/tee", "-a", "events.jsonl"} << true;
    QTest::newRow("blank in quotes")
        << " tee \"my events.jsonl\"" << QStringList{"tee", "my events.jsonl"} << true;
    // Read without the C++ escapes, the line holds \n and \"a b\" inside the quotes. A backslash
    // is taken off before a quote but stays before the n, so printf still receives \n; the next
    // row shows that a doubled one becomes single.
    QTest::newRow("escaped quote")
        << " /bin/sh -c \"printf '%s\\n' \\\"a b\\\" >> out\""
        << QStringList{"/bin/sh", "-c", "printf '%s\\n' \"a b\" >> out"} << true;
    QTest::newRow("escaped backslash")
        << " relay \"C:\\\\dir\"" << QStringList{"relay", "C:\\dir"} << true;
    // Empty quotes make an argument of their own; losing it would move "x" into its place.
    QTest::newRow("empty argument") << " relay \"\" x" << QStringList{"relay", "", "x"} << true;
    QTest::newRow("quote not closed") << " relay \"abc" << QStringList{} << false;
}

void TestNotifier::commandItemsWithQuotes()
{
    QFETCH(QString, line);
    QFETCH(QStringList, items);
    QFETCH(bool, ok);
    QStringList got;
    QCOMPARE(NotifySettings::commandItems(line, &got), ok);
    // After a failure nothing is asked of the list, so callers should go by the returned value.
    if (ok)
        QCOMPARE(got, items);
    ConfigStore config;
    config.set(QStringLiteral("NOTIFY_COMMAND"), QString(), line);
    const NotifySettings s = NotifySettings::fromConfig(config);
    // A line that cannot be split gives no command at all, rather than the items before the open
    // quote, and one problem to report.
    QCOMPARE(s.command, ok ? items : QStringList());
    QCOMPARE(s.problems.size(), ok ? 0 : 1);
}

// Provides an application object without a GUI: the sockets, processes and timed retries need its
// event loop, and no display is required.
QTEST_GUILESS_MAIN(TestNotifier)
#include "tst_notifier.moc"
