// The JSON of the status replies made from a snapshot: the run state and why it holds, the
// current entry, the counts, the plan, the prompts and lamps.
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QtTest>

#include "watch/statussnapshot.h"

namespace
{
// The offset is given outright, so expected texts such as 2026-03-02T14:03:07+09:00 come out the
// same whatever time zone the machine running the test is set to.
const QDateTime At(QDate(2026, 3, 2), QTime(14, 3, 7), Qt::OffsetFromUTC, 9 * 3600);

// Builds an entry whose texts follow from its number: entry(2, ...) has sample "S2", holder "2"
// and data file "f2", so a checked text tells which entry it came from. Start, end, estimate and
// message keep their defaults; a test that needs them sets them afterwards.
StatusEntry entry(int number, WatchEntryState state, bool exec = true)
{
    StatusEntry e;
    e.number = number;
    e.exec = exec;
    e.sample = QStringLiteral("S%1").arg(number);
    e.holder = QString::number(number);
    e.elementEdge = QStringLiteral("Cu-K");
    e.dataFile = QStringLiteral("f%1").arg(number);
    e.state = state;
    return e;
}
} // namespace

// Each test fills a StatusSnapshot by hand, turns it into JSON with a free function (statusJson,
// entriesJson, planJson or planJsonBytes) and compares the result key by key. No server or board
// takes part, and the tests share only the constant and the helper above, so their order does not
// matter.
class TestStatusSnapshot : public QObject
{
    Q_OBJECT
private slots:
    void countsFollowTheEntryStates_data();
    void countsFollowTheEntryStates();
    void runStateAndHold_data();
    void runStateAndHold();
    void currentEntryCarriesStageAndWaits();
    void planPromptsLampsAndTimes();
    void entriesListEveryEntry();
    void planAheadAndTheServiceEnd();
    void planWrittenDirectlyAsTheJsonClassesWriteIt_data();
    void planWrittenDirectlyAsTheJsonClassesWriteIt();
};

void TestStatusSnapshot::countsFollowTheEntryStates_data()
{
    QTest::addColumn<QVector<int>>("states"); // WatchEntryState values; 100 + v: unchecked
    QTest::addColumn<QVector<int>>("counts"); // done, errors, stopped, toGo, total
    using S = WatchEntryState;
    QTest::newRow("before a run") << QVector<int>{int(S::NotYetRun), int(S::NotYetRun)}
                                  << QVector<int>{0, 0, 0, 2, 2};
    // Unchecked and skipped entries count in the total alone, so the first four counts need not
    // add up to it: here 0 + 0 + 0 + 1 against 3.
    QTest::newRow("unchecked is not to go")
        << QVector<int>{int(S::NotYetRun), 100 + int(S::NotYetRun), int(S::Skipped)}
        << QVector<int>{0, 0, 0, 1, 3};
    // The entry under way stays in toGo until it has ended: one done, and the measuring one plus
    // the waiting one make 2.
    QTest::newRow("measuring is still to go")
        << QVector<int>{int(S::EndedWell), int(S::Measuring), int(S::NotYetRun)}
        << QVector<int>{1, 0, 0, 2, 3};
    // An entry that failed is in errors only, neither done nor still to go.
    QTest::newRow("after an error")
        << QVector<int>{int(S::EndedWell), int(S::Error), int(S::NotYetRun)}
        << QVector<int>{1, 1, 0, 1, 3};
    QTest::newRow("stopped by the operator")
        << QVector<int>{int(S::EndedWell), int(S::EndedWell), int(S::Stopped)}
        << QVector<int>{2, 0, 1, 0, 3};
}

void TestStatusSnapshot::countsFollowTheEntryStates()
{
    QFETCH(QVector<int>, states);
    QFETCH(QVector<int>, counts);
    StatusSnapshot s;
    for (int i = 0; i < states.size(); ++i) {
        const int v = states.at(i);
        // Undoes the packing of the data rows: v % 100 is the state and v < 100 the exec flag, so
        // 100 + NotYetRun becomes an unchecked entry not yet run. This needs the enum's values to
        // stay below 100.
        s.entries.append(entry(i + 1, WatchEntryState(v % 100), v < 100));
    }
    // A missing key would read as 0 here. Every count is above 0 in at least one row, so a key
    // that is not written still fails somewhere.
    const QJsonObject c = statusJson(s).value(QStringLiteral("counts")).toObject();
    QCOMPARE(c.value(QStringLiteral("done")).toInt(), counts.at(0));
    QCOMPARE(c.value(QStringLiteral("errors")).toInt(), counts.at(1));
    QCOMPARE(c.value(QStringLiteral("stopped")).toInt(), counts.at(2));
    QCOMPARE(c.value(QStringLiteral("toGo")).toInt(), counts.at(3));
    QCOMPARE(c.value(QStringLiteral("total")).toInt(), counts.at(4));
}

void TestStatusSnapshot::runStateAndHold_data()
{
    // Both enums travel as plain int and are cast back in the test.
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("hold");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("held"); // "" for null
    QTest::newRow("idle") << int(WatchRunState::Idle) << int(WatchHold::None) << "idle"
                          << "";
    QTest::newRow("running") << int(WatchRunState::Running) << int(WatchHold::None) << "running"
                             << "";
    QTest::newRow("held for the server")
        << int(WatchRunState::Held) << int(WatchHold::Server) << "held"
        << "server";
    QTest::newRow("held for the target")
        << int(WatchRunState::Held) << int(WatchHold::Target) << "held"
        << "target";
    QTest::newRow("stopped") << int(WatchRunState::Stopped) << int(WatchHold::None) << "stopped"
                             << "";
    QTest::newRow("ended") << int(WatchRunState::Ended) << int(WatchHold::None) << "ended"
                           << "";
}

void TestStatusSnapshot::runStateAndHold()
{
    QFETCH(int, run);
    QFETCH(int, hold);
    QFETCH(QString, state);
    QFETCH(QString, held);
    StatusSnapshot s;
    s.run = WatchRunState(run);
    s.held = WatchHold(hold);
    // Set in every row, also in those without a hold, so that the null expected there shows the
    // text being held back and not merely being empty.
    s.heldWhy = QStringLiteral("away");
    const QJsonObject o = statusJson(s);
    QCOMPARE(o.value(QStringLiteral("state")).toString(), state);
    // The engine's reason goes with a hold only; a reason left from before one is not shown.
    if (held.isEmpty()) {
        // isNull() is true for a JSON null only; a key that is not there gives an undefined value
        // and fails. The key must therefore be written even when it has nothing to say, and the
        // same goes for the other isNull() checks here.
        QVERIFY(o.value(QStringLiteral("held")).isNull());
        QVERIFY(o.value(QStringLiteral("heldWhy")).isNull());
    } else {
        QCOMPARE(o.value(QStringLiteral("held")).toString(), held);
        QCOMPARE(o.value(QStringLiteral("heldWhy")).toString(), QStringLiteral("away"));
    }
}

void TestStatusSnapshot::currentEntryCarriesStageAndWaits()
{
    StatusSnapshot s;
    QVERIFY(statusJson(s).value(QStringLiteral("current")).isNull());
    s.entries = {entry(1, WatchEntryState::EndedWell), entry(2, WatchEntryState::Measuring)};
    s.entries[1].start = At;
    // An index into the list, counted from 0, while entry numbers start at 1: index 1 is the entry
    // with number 2, sample "S2" and file "f2".
    s.current = 1;
    s.stage = QStringLiteral("In Meas.");
    s.waitingFor = QStringList{QStringLiteral("inXafsMeas")};
    const QJsonObject cur = statusJson(s).value(QStringLiteral("current")).toObject();
    QCOMPARE(cur.value(QStringLiteral("number")).toInt(), 2);
    QCOMPARE(cur.value(QStringLiteral("sample")).toString(), QStringLiteral("S2"));
    QCOMPARE(cur.value(QStringLiteral("elementEdge")).toString(), QStringLiteral("Cu-K"));
    QCOMPARE(cur.value(QStringLiteral("dataFile")).toString(), QStringLiteral("f2"));
    QCOMPARE(cur.value(QStringLiteral("stage")).toString(), QStringLiteral("In Meas."));
    QCOMPARE(cur.value(QStringLiteral("waitingFor")).toArray(),
             QJsonArray{QStringLiteral("inXafsMeas")});
    QCOMPARE(cur.value(QStringLiteral("start")).toString(),
             QStringLiteral("2026-03-02T14:03:07+09:00"));
    // An index past the list is no current entry rather than a crash.
    s.current = 5;
    QVERIFY(statusJson(s).value(QStringLiteral("current")).isNull());
}

void TestStatusSnapshot::planPromptsLampsAndTimes()
{
    StatusSnapshot s;
    // Must come out as the nearest whole second, 3600; cutting off the fraction would give 3599.
    // toInt() also falls back to 0 for a number that is not whole, so an unrounded 3599.6 would
    // fail too.
    s.remainingSec = 3599.6;
    // Worked from 14:03:07: 3600 s later is 15:03:07, the beamtime's end after 1800 s is 14:33:07,
    // and the action after 600 s is at 14:13:07.
    s.estimatedEnd = At.addSecs(3600);
    s.beamtimeEnd = At.addSecs(1800);
    // This snapshot has no entries, so the number has to be passed on as it stands and not looked
    // up in the list.
    s.firstLateNumber = 3;
    s.nextAction = {true, 4, QStringLiteral("ZnO"), QStringLiteral("IC gases, mirror mode"),
                    At.addSecs(600)};
    s.prompts = {{QStringLiteral("IC gases"), QStringLiteral("Change the gases to Ar."), At}};
    s.lamps = {{QStringLiteral("targetIsReady"), QStringLiteral("Target is Ready"), true},
               {QStringLiteral("inXafsMeas"), QStringLiteral("In XAFS Meas"), false}};
    s.waitWarning = QStringLiteral("held long");
    // Only the server's connection is set. The target's keeps its default, and the last check of
    // this part expects it as false.
    s.serverConnected = true;
    const QJsonObject o = statusJson(s);
    QCOMPARE(o.value(QStringLiteral("remainingSec")).toInt(), 3600);
    QCOMPARE(o.value(QStringLiteral("estimatedEnd")).toString(),
             QStringLiteral("2026-03-02T15:03:07+09:00"));
    const QJsonObject beamtime = o.value(QStringLiteral("beamtime")).toObject();
    QCOMPARE(beamtime.value(QStringLiteral("end")).toString(),
             QStringLiteral("2026-03-02T14:33:07+09:00"));
    QCOMPARE(beamtime.value(QStringLiteral("firstLate")).toInt(), 3);
    const QJsonObject next = o.value(QStringLiteral("nextAction")).toObject();
    QCOMPARE(next.value(QStringLiteral("number")).toInt(), 4);
    QCOMPARE(next.value(QStringLiteral("what")).toString(),
             QStringLiteral("IC gases, mirror mode"));
    QCOMPARE(next.value(QStringLiteral("at")).toString(),
             QStringLiteral("2026-03-02T14:13:07+09:00"));
    const QJsonArray prompts = o.value(QStringLiteral("prompts")).toArray();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts.at(0).toObject().value(QStringLiteral("text")).toString(),
             QStringLiteral("Change the gases to Ar."));
    QCOMPARE(prompts.at(0).toObject().value(QStringLiteral("since")).toString(),
             QStringLiteral("2026-03-02T14:03:07+09:00"));
    const QJsonArray lamps = o.value(QStringLiteral("lamps")).toArray();
    QCOMPARE(lamps.size(), 2);
    // Compares the whole object, so a lamp with a key too many or too few fails as well as one
    // with a wrong value.
    QCOMPARE(lamps.at(0).toObject(),
             (QJsonObject{{"name", "targetIsReady"}, {"label", "Target is Ready"}, {"on", true}}));
    // The default of true is what a missing key would give, so only a false that was really
    // written passes.
    QCOMPARE(lamps.at(1).toObject().value(QStringLiteral("on")).toBool(true), false);
    QCOMPARE(o.value(QStringLiteral("messages"))
                 .toObject()
                 .value(QStringLiteral("waitWarning"))
                 .toString(),
             QStringLiteral("held long"));
    QCOMPARE(
        o.value(QStringLiteral("connection")).toObject().value(QStringLiteral("server")).toBool(),
        true);
    QCOMPARE(o.value(QStringLiteral("connection"))
                 .toObject()
                 .value(QStringLiteral("target"))
                 .toBool(true),
             false);

    // Nothing planned: no times rather than made-up ones.
    StatusSnapshot none;
    // A negative time means that none is known and must become null, not -1.
    none.remainingSec = -1;
    const QJsonObject n = statusJson(none);
    QVERIFY(n.value(QStringLiteral("remainingSec")).isNull());
    QVERIFY(n.value(QStringLiteral("estimatedEnd")).isNull());
    QVERIFY(n.value(QStringLiteral("nextAction")).isNull());
    // Without a beamtime the outer object is still there, with null inside it, so a reader can go
    // through it without first asking whether it exists.
    QVERIFY(
        n.value(QStringLiteral("beamtime")).toObject().value(QStringLiteral("firstLate")).isNull());
}

void TestStatusSnapshot::entriesListEveryEntry()
{
    StatusSnapshot s;
    s.entries = {entry(1, WatchEntryState::EndedWell), entry(2, WatchEntryState::Error),
                 entry(3, WatchEntryState::NotYetRun, false)};
    // Rounds down to 754, where 3599.6 in the test before rounds up: both together pin rounding to
    // the nearest second.
    s.entries[0].estimateSec = 754.4;
    s.entries[0].start = At;
    // 754 s are 12 min 34 s, so 14:03:07 becomes 14:15:41.
    s.entries[0].end = At.addSecs(754);
    s.entries[1].message = QStringLiteral("holder stuck");
    const QJsonObject o = entriesJson(s);
    // This reply carries the current entry as well; none was set here, so it is null.
    QVERIFY(o.value(QStringLiteral("current")).isNull());
    const QJsonArray list = o.value(QStringLiteral("entries")).toArray();
    QCOMPARE(list.size(), 3);
    const QJsonObject first = list.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("number")).toInt(), 1);
    QCOMPARE(first.value(QStringLiteral("sample")).toString(), QStringLiteral("S1"));
    QCOMPARE(first.value(QStringLiteral("holder")).toString(), QStringLiteral("1"));
    QCOMPARE(first.value(QStringLiteral("elementEdge")).toString(), QStringLiteral("Cu-K"));
    QCOMPARE(first.value(QStringLiteral("dataFile")).toString(), QStringLiteral("f1"));
    QCOMPARE(first.value(QStringLiteral("estimateSec")).toInt(), 754);
    QCOMPARE(first.value(QStringLiteral("state")).toString(), QStringLiteral("ended-well"));
    QCOMPARE(first.value(QStringLiteral("end")).toString(),
             QStringLiteral("2026-03-02T14:15:41+09:00"));
    QCOMPARE(list.at(1).toObject().value(QStringLiteral("state")).toString(),
             QStringLiteral("error"));
    QCOMPARE(list.at(1).toObject().value(QStringLiteral("message")).toString(),
             QStringLiteral("holder stuck"));
    // No estimate was given for the second entry: null, so that it can't be taken for an estimate
    // of 0 s.
    QVERIFY(list.at(1).toObject().value(QStringLiteral("estimateSec")).isNull());
    QCOMPARE(list.at(2).toObject().value(QStringLiteral("exec")).toBool(true), false);
    QVERIFY(list.at(2).toObject().value(QStringLiteral("start")).isNull());
}

void TestStatusSnapshot::planAheadAndTheServiceEnd()
{
    // A zone of fixed offset, one hour east, which gives the +01:00 in the texts below.
    const QDateTime at(QDate(2026, 3, 2), QTime(22, 0), QTimeZone(3600));
    StatusSnapshot s;
    QJsonObject o = statusJson(s);
    QVERIFY(o.value(QStringLiteral("serviceEnds")).isNull());
    QCOMPARE(o.value(QStringLiteral("plan"))
                 .toObject()
                 .value(QStringLiteral("entries"))
                 .toArray()
                 .size(),
             0);

    s.serviceEnds = at.addSecs(10);
    // Two stretches that follow each other, 22:00 to 22:30 and 22:30 to 23:00. The second has
    // number 0, meaning that it belongs to no entry, and its number must appear as null.
    s.planned = {{2, at, at.addSecs(1800)}, {0, at.addSecs(1800), at.addSecs(3600)}};
    StatusNextAction a;
    a.set = true;
    a.number = 2;
    a.sample = QStringLiteral("ZnO");
    a.what = QStringLiteral("IC gases");
    a.at = at;
    s.actionsAhead = {a};
    o = statusJson(s);
    QCOMPARE(o.value(QStringLiteral("serviceEnds")).toString(),
             QStringLiteral("2026-03-02T22:00:10+01:00"));
    const QJsonObject plan = o.value(QStringLiteral("plan")).toObject();
    const QJsonArray entries = plan.value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).toObject().value(QStringLiteral("number")).toInt(), 2);
    QCOMPARE(entries.at(0).toObject().value(QStringLiteral("end")).toString(),
             QStringLiteral("2026-03-02T22:30:00+01:00"));
    QVERIFY(entries.at(1).toObject().value(QStringLiteral("number")).isNull()); // cut buffer
    const QJsonObject action = plan.value(QStringLiteral("actions")).toArray().at(0).toObject();
    QCOMPARE(action.value(QStringLiteral("what")).toString(), QStringLiteral("IC gases"));
    QCOMPARE(action.value(QStringLiteral("at")).toString(),
             QStringLiteral("2026-03-02T22:00:00+01:00"));
}

// Each row is a kind of time whose text is put together differently: the sign and minutes of the
// offset, UTC, local time, a short year, no time at all. No expected text is given, because the
// test compares two writers with each other.
void TestStatusSnapshot::planWrittenDirectlyAsTheJsonClassesWriteIt_data()
{
    QTest::addColumn<QDateTime>("at");
    const QDate day(2026, 12, 31);
    // Close to the end of the year and with 750 ms, so the two writers must treat the fraction
    // alike: rounding up in one of them would change the seconds.
    const QTime time(23, 59, 58, 750);
    QTest::newRow("an hour east") << QDateTime(day, time, Qt::OffsetFromUTC, 3600);
    // -12600 s, that is -03:30: the sign has to cover the minutes too, and the minutes are not
    // zero.
    QTest::newRow("three and a half hours west")
        << QDateTime(day, time, Qt::OffsetFromUTC, -(3 * 3600 + 1800));
    QTest::newRow("no offset") << QDateTime(day, time, Qt::OffsetFromUTC, 0);
    QTest::newRow("UTC") << QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // Its meaning depends on the machine's zone, which is no trouble here, as both writers run on
    // the same machine.
    QTest::newRow("local time") << QDateTime(day, time, Qt::LocalTime);
    // One second more than an hour does not fit an offset written in hours and minutes.
    QTest::newRow("an offset with seconds") << QDateTime(day, time, Qt::OffsetFromUTC, 3601);
    // ISO 8601 writes years with four digits, so this one needs a leading zero.
    QTest::newRow("year 999") << QDateTime(QDate(999, 3, 4), time, Qt::OffsetFromUTC, 7200);
    QTest::newRow("invalid") << QDateTime();
}

// Parses the bytes of planJsonBytes and compares them with the object from planJson. Comparing
// objects leaves the order of the keys and the spacing free, but every key and value must agree.
void TestStatusSnapshot::planWrittenDirectlyAsTheJsonClassesWriteIt()
{
    QFETCH(QDateTime, at);
    StatusSnapshot s;
    // Numbers of no, one and two digits. The first stretch lasts 30 hours, so in most rows its end
    // passes into the new year: 31 December 23:59:58 becomes 2 January 05:59:58. An invalid time
    // is used as it is.
    s.planned = {{1, at, at.isValid() ? at.addSecs(3600 * 30) : at}, {0, at, at}, {12, at, at}};
    StatusNextAction a;
    a.set = true;
    a.number = 12;
    // Quotes and a backslash have to be escaped in JSON, and the umlaut has to survive as UTF-8.
    a.sample = QStringLiteral("\"CuO\" \\ Ünter");
    a.what = QStringLiteral("IC gases");
    a.at = at;
    s.actionsAhead = {a};
    const QByteArray bytes = planJsonBytes(s);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Checked first, because a failed parse leaves an empty document and the comparison after it
    // would say little about the cause.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(doc.object(), planJson(s));
    // As the plan is made when asked, the same.
    StatusSnapshot lazy;
    // The callback fills the vectors it is handed, while lazy's own lists stay empty, so equal
    // output can only come from the callback. It holds s by reference, which is fine as s is
    // declared earlier and outlives lazy.
    lazy.makePlan = [&s](QVector<StatusPlanned> &planned, QVector<StatusNextAction> &actions) {
        planned = s.planned;
        actions = s.actionsAhead;
    };
    // Byte for byte this time: both come from the same writer, so even order and spacing must
    // match.
    QCOMPARE(planJsonBytes(lazy), bytes);
    QCOMPARE(planJson(lazy), planJson(s));
}

QTEST_GUILESS_MAIN(TestStatusSnapshot)
#include "tst_statussnapshot.moc"
