// The status service and the notifications of the main window during runs on our stand-in
// server and target: what /api/status, /api/entries and /api/log say as the run goes
// (prompts pending, held for the target, back with the entry measured again, stopped, ended,
// an entry in error), that they always say of each entry what the window shows, and that each
// event reaches both a notification command and a receiver of POSTs.
#include <QJsonArray>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include <memory>

#include "../e2e/runrig.h"
#include "../e2e/windowconfig.h"
#include "../mainframe/entryform.h"
#include "config/configstore.h"
#include "config/tables.h"
#include "exec/exec.h"
#include "execview/execctrl.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "httpclient.h"
#include "mainframe/body.h"
#include "mainframe/runprogress.h"
#include "mainframe/statusfeed.h"
#include "schedule/scheduleedit.h"
#include "watch/notifier.h"
#include "watch/statusserver.h"
#include "xray/xraydatabase.h"

using namespace e2e;
using namespace watchtest;

namespace
{
// The store is one instance for the whole process and nothing here takes a value back, so a key
// set by one test stays set until a later call replaces it. The third argument is the text that
// follows the key, with its leading blank; left empty, it becomes a blank and the value.
void setConfigLine(const QString &key, const QString &value, const QString &rest = QString())
{
    ConfigStore::instance().set(key, value, rest.isEmpty() ? QLatin1Char(' ') + value : rest);
}

// Answers every POST with 200 and keeps the events' names in arrival order.
class Receiver : public QObject
{
public:
    // Listening on port 0 lets the system choose a free port, so test programs running side by
    // side do not collide. The port is known only from here on, which is why url() asks the server
    // for it.
    Receiver()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    // A request may arrive in several pieces. The bytes are gathered for each
                    // socket until complete() finds a whole request in them and fills the reply,
                    // so an early return simply waits for the next readyRead.
                    m_data[s] += s->readAll();
                    Reply r;
                    if (!complete(m_data[s], r))
                        return;
                    events << QJsonDocument::fromJson(r.body)
                                  .object()
                                  .value(QStringLiteral("event"))
                                  .toString();
                    // The buffer is dropped before the answer closes the connection: the socket
                    // deletes itself once disconnected, and its pointer would otherwise stay
                    // behind as a key.
                    m_data.remove(s);
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Closing waits until the answer just written has gone out, and the
                    // disconnected signal then deletes the socket.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/notify").arg(m_server.serverPort());
    }
    QStringList events;

private:
    QTcpServer m_server;
    // Keyed by socket so that POSTs arriving at the same time do not mix their bytes.
    QHash<QTcpSocket *, QByteArray> m_data;
};

// Reads the file the notification command appends to, one JSON object to a line. The empty piece
// after the last line break is skipped. A line that is only half written does not parse and gives
// an empty name, which the retrying comparisons outlast.
QStringList eventsInFile(const QString &path)
{
    QStringList kinds;
    for (const QByteArray &line : fileText(path).split('\n'))
        if (!line.isEmpty())
            kinds
                << QJsonDocument::fromJson(line).object().value(QStringLiteral("event")).toString();
    return kinds;
}

// Takes a whole answer of /api/entries and keeps its order, so the list can be compared place by
// place. An entry without a state gives an empty text, not a shorter list.
QStringList entryStates(const QJsonObject &entries)
{
    QStringList out;
    for (const QJsonValue &v : entries.value(QStringLiteral("entries")).toArray())
        out << v.toObject().value(QStringLiteral("state")).toString();
    return out;
}

// The states the window shows for its schedule, by the names the service gives them.
QStringList windowStates(const Body &body)
{
    QStringList out;
    for (ScheduleEntry *entry : body.schedule()) {
        switch (body.runProgress()->state(entry)) {
        case RunProgress::EntryState::NotRun:
            // NotRun stands for two of the service's names: the entry's Exec box tells one still
            // to be run from one the run passes over.
            out << (formOf(entry)->Exec->isChecked() ? "not-run" : "skipped");
            break;
        case RunProgress::EntryState::Measuring:
            out << "measuring";
            break;
        case RunProgress::EntryState::EndedWell:
            out << "ended-well";
            break;
        case RunProgress::EntryState::EndedWithError:
            out << "error";
            break;
        case RunProgress::EntryState::Stopped:
            out << "stopped";
            break;
        }
    }
    return out;
}
} // namespace

// Qt Test runs initTestCase once and cleanup after each test. A test makes its own Rig, lets
// openWindow build the window on it, and then drives the real buttons while it polls the service
// over HTTP.
class TestStatusLive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void followsARunThatHoldsComesBackStopsAndEnds();
    void tellsOfAnEntryInError();
    void showsEntriesMeasuredFromTheCutBuffer();
    void cleanup();

private:
    void openWindow(Rig &rig, const QStringList &rows, const QStringList &extraConfig = {});
    // Each call is a new request, so two calls may see different snapshots. Where several values
    // have to belong to the same moment, the tests keep one answer in a variable and read them all
    // from it.
    QJsonObject status() const { return get(port(), "/api/status").json(); }
    QJsonObject entries() const { return get(port(), "/api/entries").json(); }
    // The configured port is 0, so the port in use has to be read from the server. Without a feed
    // or a server this gives 0.
    quint16 port() const { return m_feed && m_feed->server() ? m_feed->server()->port() : 0; }
    QString state() const { return status().value(QStringLiteral("state")).toString(); }
    int confirmPrompts();
    // The service says of each entry what the window shows (once its snapshot has caught up).
    bool agreesWithTheWindow(QString *why) const;

    std::unique_ptr<Body> m_body;
    // Not owned: it is found among the children of m_body and is valid only as long as the window
    // is.
    StatusFeed *m_feed = nullptr;
    std::unique_ptr<Receiver> m_receiver;
    QString m_eventsFile;
};

void TestStatusLive::initTestCase()
{
    QVERIFY(e2e::setUpWindowConfig());
    setConfigLine(QStringLiteral("STATUS_HTTP_PORT"), QStringLiteral("0"));
}

void TestStatusLive::cleanup()
{
    // The window goes first, while the receiver it posts to is still listening. The feed went with
    // the window, so its pointer is cleared. This also runs after a failed test, and by then the
    // test's local Rig has already been destroyed.
    m_body.reset();
    m_feed = nullptr;
    m_receiver.reset();
}

// Sets all configuration before the window is built, then loads the schedule and returns once the
// target is ready, so a test can click Go at once. Each of the extra lines is a key, a blank and
// the rest of the line.
void TestStatusLive::openWindow(Rig &rig, const QStringList &rows, const QStringList &extraConfig)
{
    QVERIFY(rig.valid());
    QVERIFY(QDir::setCurrent(rig.path(QString()))); // the log and the run report stay in the rig
    setConfigLine(QStringLiteral("TARVO_PORT"), QString::number(rig.port()));
    setConfigLine(QStringLiteral("CSV_FILE_LOCATION"), rig.path(QString()));
    m_eventsFile = rig.path(QStringLiteral("events.jsonl"));
    const QString tee = QStandardPaths::findExecutable(QStringLiteral("tee"));
    // The value is the program alone, while the rest of the line is the full command with the file
    // name in quotes, in case the path has blanks. tee copies its standard input to the file, and
    // -a makes each event add to the earlier ones instead of replacing them.
    setConfigLine(QStringLiteral("NOTIFY_COMMAND"), tee,
                  QStringLiteral(" %1 -a \"%2\"").arg(tee, m_eventsFile));
    // The receiver has to exist before NOTIFY_URL is set, because its port is part of the address.
    m_receiver = std::make_unique<Receiver>();
    setConfigLine(QStringLiteral("NOTIFY_URL"), m_receiver->url());
    for (const QString &line : extraConfig) {
        // Only the first blank divides the line: "NOTIFY_AHEAD_MIN 600" gives the key, the value
        // "600" and the rest " 600", while a BEAMTIME_END value keeps the blank between its date
        // and its time.
        const qsizetype blank = line.indexOf(u' ');
        setConfigLine(line.left(blank), line.mid(blank + 1).trimmed(), line.mid(blank));
    }
    m_body = std::make_unique<Body>();
    m_feed = m_body->findChild<StatusFeed *>();
    QVERIFY(m_feed);
    QVERIFY(m_feed->server());
    QVERIFY(m_feed->notifier());
    QVERIFY(m_body->loadScheduleFile(rig.writeSchedule(rows)));
    QVERIFY(rig.waitForCommand(QStringLiteral("RemoteOn"), 1, StartMs));
    QTRY_VERIFY_WITH_TIMEOUT(m_body->execCtrl()->isOn(ExecCtrl::TargetReady), StartMs);
}

int TestStatusLive::confirmPrompts()
{
    // Works on a copy of the list, so prompts that leave the prompter when confirmed do not
    // disturb the loop. The number returned is that of the prompts found pending, 0 if there were
    // none.
    const QList<Prompt *> pending = m_body->prompter()->prompts();
    for (Prompt *p : pending)
        p->confirm();
    return int(pending.size());
}

// Asks the service, then reads the window, and repeats until both lists are equal or StartMs has
// passed. A short disagreement is therefore no failure, only a lasting one is, and why is written
// in that case alone. The window side lists the schedule only, so this does not fit entries that
// are in the cut buffer.
bool TestStatusLive::agreesWithTheWindow(QString *why) const
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QStringList service = entryStates(entries());
        const QStringList window = windowStates(*m_body);
        if (service == window)
            return true;
        if (clock.elapsed() > StartMs) {
            *why = QStringLiteral("the service says %1, the window %2")
                       .arg(service.join(u','), window.join(u','));
            return false;
        }
        // Waiting this way keeps the event loop turning; a plain sleep would stop the window in
        // this thread, and it could not catch up.
        QTest::qWait(20);
    }
}

// One run goes through all its phases, and each phase starts from the state the one before it
// left. The events of the whole run are compared at the very end, so a step added or moved here
// may change that list as well.
void TestStatusLive::followsARunThatHoldsComesBackStopsAndEnds()
{
    Rig rig;
    QVERIFY(rig.startServer());
    // The target drops after the first entry's Start, while the engine waits for its end.
    QVERIFY(rig.startTarget({QStringLiteral("--disconnect-after"), QStringLiteral("14")}));
    // A beamtime that ends with this minute, before any entry can finish: the threat is told
    // when the run starts, and again when the stopped run is resumed.
    const QString soon = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    openWindow(rig, threeEntries(),
               {QStringLiteral("BEAMTIME_END ") + soon, QStringLiteral("NOTIFY_AHEAD_MIN 600")});

    // openWindow waited for the window to show the target; the service's snapshot may follow a
    // little later and is waited for separately.
    QTRY_VERIFY_WITH_TIMEOUT(status()
                                 .value(QStringLiteral("connection"))
                                 .toObject()
                                 .value(QStringLiteral("target"))
                                 .toBool(),
                             StartMs);
    QJsonObject s = status();
    QCOMPARE(s.value(QStringLiteral("state")).toString(), QStringLiteral("idle"));
    // isNull() is true only for a JSON null and not for a key that is absent, so this also checks
    // that "current" is still handed out when nothing is measured.
    QVERIFY(s.value(QStringLiteral("current")).isNull());
    QCOMPARE(entries().value(QStringLiteral("entries")).toArray().size(), 3);
    // An edit shows in the entries the service hands out.
    formOf(m_body->schedule().at(1))->SampleId->setText(QStringLiteral("CuO B2"));
    QTRY_COMPARE_WITH_TIMEOUT(entries()
                                  .value(QStringLiteral("entries"))
                                  .toArray()
                                  .at(1)
                                  .toObject()
                                  .value(QStringLiteral("sample"))
                                  .toString(),
                              QStringLiteral("CuO B2"), StartMs);

    m_body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_body->prompter()->prompts().size(), 3, StartMs);
    // The prompts are first awaited in the window and then in the service, so that the snapshot
    // taken next holds all three of them.
    QTRY_COMPARE_WITH_TIMEOUT(status().value(QStringLiteral("prompts")).toArray().size(), 3,
                              StartMs);
    s = status();
    QCOMPARE(s.value(QStringLiteral("state")).toString(), QStringLiteral("running"));
    const QJsonObject cur = s.value(QStringLiteral("current")).toObject();
    QCOMPARE(cur.value(QStringLiteral("number")).toInt(), 1);
    QCOMPARE(cur.value(QStringLiteral("sample")).toString(), QStringLiteral("CuO A"));
    QCOMPARE(cur.value(QStringLiteral("elementEdge")).toString(), QStringLiteral("Cu-K"));
    QCOMPARE(cur.value(QStringLiteral("dataFile")).toString(), QStringLiteral("CuO_A"));
    // The plan ahead as the planner has it: the three entries in order, one after the other,
    // and the zinc entry's change of gases where it starts.
    const QJsonObject plan = s.value(QStringLiteral("plan")).toObject();
    const QJsonArray ahead = plan.value(QStringLiteral("entries")).toArray();
    QCOMPARE(ahead.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ahead.at(i).toObject().value(QStringLiteral("number")).toInt(), i + 1);
    QCOMPARE(ahead.at(1).toObject().value(QStringLiteral("start")).toString(),
             ahead.at(0).toObject().value(QStringLiteral("end")).toString());
    bool zincAction = false;
    // The plan may hold other actions too, so the loop looks for at least one that belongs to
    // entry 3 and falls exactly at that entry's planned start. Once found, the flag stays true.
    for (const QJsonValue &a : plan.value(QStringLiteral("actions")).toArray())
        zincAction =
            zincAction || (a.toObject().value(QStringLiteral("number")).toInt() == 3 &&
                           a.toObject().value(QStringLiteral("at")).toString() ==
                               ahead.at(2).toObject().value(QStringLiteral("start")).toString());
    QVERIFY2(zincAction, qPrintable(QJsonDocument(plan).toJson()));
    QVERIFY(cur.value(QStringLiteral("waitingFor"))
                .toArray()
                .contains(QStringLiteral("icGasesChanging")));
    const QJsonObject prompt = s.value(QStringLiteral("prompts")).toArray().at(0).toObject();
    QCOMPARE(prompt.value(QStringLiteral("text")).toString(),
             m_body->prompter()->prompts().at(0)->message());
    QCOMPARE(prompt.value(QStringLiteral("what")).toString(), QStringLiteral("IC gases"));
    QVERIFY(!prompt.value(QStringLiteral("since")).toString().isEmpty());
    QVERIFY(
        s.value(QStringLiteral("connection")).toObject().value(QStringLiteral("target")).toBool());
    // The beamtime ends within the current minute, so some entry has to be named as late. A
    // missing or null value reads as 0 and fails here.
    QVERIFY(
        s.value(QStringLiteral("beamtime")).toObject().value(QStringLiteral("firstLate")).toInt() >=
        1);
    QVERIFY(s.value(QStringLiteral("remainingSec")).toInt() > 0);
    // The first entry's changes are already being asked for and the second entry needs none, so
    // the next action is the one before the third entry.
    QCOMPARE(
        s.value(QStringLiteral("nextAction")).toObject().value(QStringLiteral("number")).toInt(),
        3);
    // The list stands in parentheses because the macro would otherwise take the commas between the
    // braces as separating its own arguments.
    QCOMPARE(entryStates(entries()), (QStringList{"measuring", "not-run", "not-run"}));
    QCOMPARE(entries().value(QStringLiteral("current")).toInt(), 1);
    QString why;
    QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));

    // Held: the target is gone while the engine waits for the end of the measurement.
    QCOMPARE(confirmPrompts(), 3);
    QVERIFY(rig.waitForTargetEnd());
    QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("held"), StartMs);
    s = status();
    QCOMPARE(s.value(QStringLiteral("held")).toString(), QStringLiteral("target"));
    QCOMPARE(s.value(QStringLiteral("heldWhy")).toString(), Exec::targetAwayText());
    // The default is true so that a missing value fails the check instead of passing as "not
    // connected".
    QVERIFY(!s.value(QStringLiteral("connection"))
                 .toObject()
                 .value(QStringLiteral("target"))
                 .toBool(true));
    QVERIFY(s.value(QStringLiteral("prompts")).toArray().isEmpty());
    QCOMPARE(s.value(QStringLiteral("current")).toObject().value(QStringLiteral("number")).toInt(),
             1);
    // Being held belongs to the run, not to the entry: the first entry is still the one being
    // measured.
    QCOMPARE(entryStates(entries()), (QStringList{"measuring", "not-run", "not-run"}));
    QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));

    // Back with a new target: the engine ends what it may still run and measures the first
    // entry again from its first stage; the entry stays the one being measured.
    QVERIFY(rig.startTarget());
    QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("running"), StartMs);
    s = status();
    QVERIFY(s.value(QStringLiteral("held")).isNull());
    QVERIFY(s.value(QStringLiteral("heldWhy")).isNull());
    QCOMPARE(s.value(QStringLiteral("current")).toObject().value(QStringLiteral("number")).toInt(),
             1);
    QVERIFY(rig.waitForCommand(QStringLiteral("Stop"), 1, StartMs, 1));
    // Measured again, into a data file of its own.
    QVERIFY(rig.waitForCommand(QStringLiteral("SetXafsFileName CuO_A_2"), 1, RunMs, 1));
    QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));

    // The operator stops during the third entry, while its prompts wait for a person.
    QElapsedTimer clock;
    clock.start();
    while (entries().value(QStringLiteral("current")).toInt() != 3 ||
           m_body->prompter()->prompts().isEmpty()) {
        QVERIFY2(clock.elapsed() < RunMs, qPrintable(entryStates(entries()).join(u',')));
        // Asked again because the run may have moved on since the loop's condition was evaluated.
        // Prompts of the first two entries are confirmed to keep the run going; those of the third
        // are left open, since the stop has to come while they are pending.
        if (entries().value(QStringLiteral("current")).toInt() != 3)
            confirmPrompts();
        QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));
        QTest::qWait(20);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!status().value(QStringLiteral("prompts")).toArray().isEmpty(),
                             StartMs);
    QCOMPARE(entryStates(entries()), (QStringList{"ended-well", "ended-well", "measuring"}));
    QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));
    m_body->findChild<QPushButton *>(QStringLiteral("Stop"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(state(), QStringLiteral("stopped"), StartMs);
    QCOMPARE(entryStates(entries()), (QStringList{"ended-well", "ended-well", "stopped"}));
    QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));
    s = status();
    QVERIFY(s.value(QStringLiteral("current")).isNull());
    QCOMPARE(s.value(QStringLiteral("counts")).toObject().value(QStringLiteral("done")).toInt(), 2);
    QCOMPARE(s.value(QStringLiteral("counts")).toObject().value(QStringLiteral("stopped")).toInt(),
             1);

    // Resumed from the entry's beginning, the run goes to its end.
    m_body->findChild<QRadioButton *>(QStringLiteral("ResumeFromInit"))->setChecked(true);
    m_body->findChild<QPushButton *>(QStringLiteral("Resume"))->click();
    // The resumed part gets the full RunMs for itself.
    clock.restart();
    while (state() != QLatin1String("ended")) {
        QVERIFY2(clock.elapsed() < RunMs,
                 qPrintable(status().value(QStringLiteral("state")).toString()));
        // The zinc prompts left open at the stop are confirmed here as well, otherwise the resumed
        // run would wait for them until the time is up.
        confirmPrompts();
        QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));
        QTest::qWait(20);
    }
    QVERIFY2(agreesWithTheWindow(&why), qPrintable(why));
    s = status();
    QVERIFY(s.value(QStringLiteral("current")).isNull());
    QCOMPARE(s.value(QStringLiteral("counts")).toObject().value(QStringLiteral("done")).toInt(), 3);
    QCOMPARE(s.value(QStringLiteral("counts")).toObject().value(QStringLiteral("toGo")).toInt(), 0);
    const QJsonObject list = entries();
    QCOMPARE(entryStates(list), (QStringList{"ended-well", "ended-well", "ended-well"}));
    const QJsonArray all = list.value(QStringLiteral("entries")).toArray();
    QCOMPARE(all.at(2).toObject().value(QStringLiteral("sample")).toString(),
             QStringLiteral("ZnO"));
    QCOMPARE(all.at(2).toObject().value(QStringLiteral("holder")).toString(), QStringLiteral("2"));
    QCOMPARE(all.at(2).toObject().value(QStringLiteral("elementEdge")).toString(),
             QStringLiteral("Zn-K"));
    QCOMPARE(all.at(2).toObject().value(QStringLiteral("dataFile")).toString(),
             QStringLiteral("ZnO_K"));
    for (const QJsonValue &v : all) {
        QVERIFY(v.toObject().value(QStringLiteral("estimateSec")).toInt() > 0);
        // The times are compared as text, which gives their order in time as long as both have the
        // same fixed-width format.
        QVERIFY(v.toObject().value(QStringLiteral("start")).toString() <=
                v.toObject().value(QStringLiteral("end")).toString());
    }

    // The log, page by page, with the engine's hold in it and nothing of the key file.
    QStringList lines;
    qint64 after = 0;
    for (int pages = 0; pages < 100; ++pages) {
        const QJsonObject page =
            get(port(), "/api/log?after=" + QByteArray::number(after) + "&limit=7").json();
        const QJsonArray got = page.value(QStringLiteral("lines")).toArray();
        for (const QJsonValue &v : got) {
            // Each number has to be exactly one above the last, within a page and across pages, so
            // a line lost or handed out twice fails here.
            QCOMPARE(v.toObject().value(QStringLiteral("seq")).toInteger(), after + 1);
            after = v.toObject().value(QStringLiteral("seq")).toInteger();
            lines << v.toObject().value(QStringLiteral("text")).toString();
        }
        if (!page.value(QStringLiteral("more")).toBool())
            break;
    }
    QVERIFY(!lines.filter(QStringLiteral("Dorvak is not connected: the run holds")).isEmpty());
    QVERIFY(
        !lines.filter(QStringLiteral("entry 1 is measured again from its first stage")).isEmpty());
    // The outer brackets are the log line's own; the inner ones with the dots replace the hidden
    // path.
    QVERIFY(!lines.filter(QStringLiteral("opening key file [[...]]")).isEmpty());
    QVERIFY(lines.filter(QStringLiteral("Pelmot.key")).isEmpty());
    QVERIFY(lines.filter(QStringLiteral("/examples/keys")).isEmpty());

    // Every moment a person was needed was told, by the command and by the POSTs alike: the
    // first entry's three changes, the hold and the return, gases and mirror before zinc, the
    // stop; the resumed run is threatened by the beamtime end again, waits for zinc's changes
    // still asked from before the stop (not asked a second time) and ends.
    const QStringList expected{"beamtime", "ahead",  "prompt", "prompt",  "prompt",   "held",
                               "back",     "prompt", "prompt", "stopped", "beamtime", "ended"};
    // The order of arrival is not fixed, because commands and POSTs run on their own beside the
    // program. Sorting a copy leaves only which events came and how often, so one told twice still
    // fails.
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sorted(eventsInFile(m_eventsFile)), sorted(expected), StartMs);
    QTRY_COMPARE_WITH_TIMEOUT(sorted(m_receiver->events), sorted(expected), StartMs);
}

void TestStatusLive::tellsOfAnEntryInError()
{
    Rig rig;
    QVERIFY(rig.startServer());
    // The second Start fails, so the first entry ends well, the second ends in error and the third
    // is not reached. The run then reports "stopped" and not "ended".
    QVERIFY(rig.startTarget({QStringLiteral("--fail-start"), QStringLiteral("2")}));
    openWindow(rig, threeEntries());
    m_body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QElapsedTimer clock;
    clock.start();
    while (state() != QLatin1String("stopped")) {
        QVERIFY2(clock.elapsed() < RunMs, qPrintable(state()));
        confirmPrompts();
        QTest::qWait(20);
    }
    const QJsonObject list = entries();
    QCOMPARE(entryStates(list), (QStringList{"ended-well", "error", "not-run"}));
    QVERIFY(list.value(QStringLiteral("entries"))
                .toArray()
                .at(1)
                .toObject()
                .value(QStringLiteral("message"))
                .toString()
                .contains(QStringLiteral("could not be started")));
    const QJsonObject s = status();
    QCOMPARE(s.value(QStringLiteral("counts")).toObject().value(QStringLiteral("errors")).toInt(),
             1);
    QVERIFY(s.value(QStringLiteral("messages"))
                .toObject()
                .value(QStringLiteral("error"))
                .toString()
                .contains(QStringLiteral("could not be started")));
    // The command and the POST may still be under way when the service already says "stopped", so
    // both are waited for.
    QTRY_VERIFY_WITH_TIMEOUT(eventsInFile(m_eventsFile).contains(QStringLiteral("entry-error")),
                             StartMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->events.contains(QStringLiteral("entry-error")), StartMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->events.contains(QStringLiteral("stopped")), StartMs);
    // Checked last, after the error and the stop have been told, because an absence looked for too
    // early would prove nothing.
    QVERIFY(!eventsInFile(m_eventsFile).contains(QStringLiteral("ended")));
}

void TestStatusLive::showsEntriesMeasuredFromTheCutBuffer()
{
    // Clear during a run leaves the run's entries in the cut buffer, where the run goes on
    // measuring them: the service still names the one measured, and tells of one in error.
    Rig rig;
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget({QStringLiteral("--fail-start"), QStringLiteral("2")}));
    openWindow(rig, {row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
                         QStringLiteral("CuO_A"), QStringLiteral("Quick"), QStringLiteral("600")),
                     row(QStringLiteral("1"), QStringLiteral("CuO B"), QStringLiteral("Cu"),
                         QStringLiteral("CuO_B"))});
    m_body->findChild<QPushButton *>(QStringLiteral("Go"))->click();
    QElapsedTimer clock;
    clock.start();
    // Clear has to come while the first entry is being measured, so the loop confirms prompts
    // until a Start has reached the target.
    while (!rig.commands().contains(QStringLiteral("Start"))) {
        QVERIFY2(clock.elapsed() < RunMs, qPrintable(state()));
        confirmPrompts();
        QTest::qWait(20);
    }
    m_body->findChild<QPushButton *>(QStringLiteral("Clear"))->click();
    QVERIFY(m_body->schedule().isEmpty());
    // The schedule is empty now but the run goes on, so the service still has to name a current
    // entry. It has no number, as it has no place in the schedule any more, and inCutBuffer says
    // where it is.
    QTRY_VERIFY_WITH_TIMEOUT(!status().value(QStringLiteral("current")).isNull(), StartMs);
    const QJsonObject cur = status().value(QStringLiteral("current")).toObject();
    QCOMPARE(cur.value(QStringLiteral("sample")).toString(), QStringLiteral("CuO A"));
    QVERIFY(cur.value(QStringLiteral("number")).isNull());
    QVERIFY(cur.value(QStringLiteral("inCutBuffer")).toBool());
    // Only the entry being measured is listed at this point; the second one appears in the list
    // once the run has come to it, as the check after the stop shows.
    QCOMPARE(entryStates(entries()), QStringList{QStringLiteral("measuring")});

    clock.restart();
    while (state() != QLatin1String("stopped")) {
        QVERIFY2(clock.elapsed() < RunMs, qPrintable(state()));
        confirmPrompts();
        QTest::qWait(20);
    }
    QCOMPARE(entryStates(entries()), (QStringList{"ended-well", "error"}));
    QCOMPARE(
        status().value(QStringLiteral("counts")).toObject().value(QStringLiteral("errors")).toInt(),
        1);
    QTRY_VERIFY_WITH_TIMEOUT(m_receiver->events.contains(QStringLiteral("entry-error")), StartMs);
    QTRY_VERIFY_WITH_TIMEOUT(eventsInFile(m_eventsFile).contains(QStringLiteral("entry-error")),
                             StartMs);
    QTest::qWait(500); // later snapshots tell of the same error no more
    // An exact count, since the entry stays in error in all later snapshots and must not be told
    // of again with each of them.
    QCOMPARE(eventsInFile(m_eventsFile).count(QStringLiteral("entry-error")), 1);
    QVERIFY(fileText(m_eventsFile).contains("in the cut buffer (CuO B, Cu-K)"));
}

QTEST_MAIN(TestStatusLive)
#include "tst_statuslive.moc"
