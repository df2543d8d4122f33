// The moments worth a notification, found between two snapshots: each kind once when it
// happens, not again while it lasts, and the early notice of the next operator action.
#include <QJsonArray>
#include <QtTest>

#include "watch/watchevents.h"

namespace
{
// Every snapshot from running() has this instant as its "now", so prompt times and notices are
// written as offsets from 14:00 and do not depend on the clock of the machine.
const QDateTime At(QDate(2026, 3, 2), QTime(14, 0, 0));

// The common starting point: running, both connections up, three entries S1 to S3 with the first
// one measuring. Two calls give equal snapshots, so a test's own changes are the whole difference
// the detector can find.
StatusSnapshot running()
{
    StatusSnapshot s;
    s.now = At;
    s.run = WatchRunState::Running;
    s.serverConnected = s.targetConnected = true;
    for (int i = 1; i <= 3; ++i) {
        StatusEntry e;
        e.number = i;
        e.sample = QStringLiteral("S%1").arg(i);
        e.elementEdge = QStringLiteral("Cu-K");
        s.entries.append(e);
    }
    // Entry numbers count from 1, while entries and current are indexed from 0: current = 0 is the
    // entry with number 1, sample S1.
    s.entries[0].state = WatchEntryState::Measuring;
    s.current = 0;
    return s;
}

// Keeps order and repeats, so comparing with a list also fails on an extra event, a doubled one or
// a wrong order.
QStringList kinds(const QVector<WatchEvent> &events)
{
    QStringList out;
    for (const WatchEvent &e : events)
        out << e.kind;
    return out;
}

// Unscoped, so that a row can pass it as a plain int: an int column needs no metatype declaration,
// and the test casts it back with Change(change).
enum Change {
    NoChange,
    Prompt,
    EntryError,
    Held,
    Back,
    WaitWarning,
    Ended,
    Stopped,
    Late,
    ActionSoon,
    ActionLater
};
} // namespace

class TestWatchEvents : public QObject
{
    Q_OBJECT
private slots:
    void eachKindOnItsChange_data();
    void eachKindOnItsChange();
    void eventCarriesWhatHappened();
    void aheadOncePerActionAndRun();
    void nothingFalseOrDoubled();
};

// The expected column holds the full list of kinds: a change that raises its own event and a
// second one beside it fails its row.
void TestWatchEvents::eachKindOnItsChange_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing") << int(NoChange) << QStringList{};
    QTest::newRow("prompt raised") << int(Prompt) << QStringList{"prompt"};
    QTest::newRow("entry error") << int(EntryError) << QStringList{"entry-error"};
    QTest::newRow("held") << int(Held) << QStringList{"held"};
    QTest::newRow("back") << int(Back) << QStringList{"back"};
    QTest::newRow("wait warning") << int(WaitWarning) << QStringList{"wait-warning"};
    QTest::newRow("ended") << int(Ended) << QStringList{"ended"};
    QTest::newRow("stopped") << int(Stopped) << QStringList{"stopped"};
    QTest::newRow("beamtime threatened") << int(Late) << QStringList{"beamtime"};
    QTest::newRow("operator action within the notice") << int(ActionSoon) << QStringList{"ahead"};
    QTest::newRow("operator action further off") << int(ActionLater) << QStringList{};
}

void TestWatchEvents::eachKindOnItsChange()
{
    QFETCH(int, change);
    QFETCH(QStringList, expected);
    // Both sides start equal. Most cases change only "after"; Back changes "before" instead, since
    // the normal running state is then the new one.
    StatusSnapshot before = running();
    StatusSnapshot after = running();
    switch (Change(change)) {
    case NoChange:
        break;
    case Prompt:
        after.prompts = {{QStringLiteral("IC gases"), QStringLiteral("Change the gases."), At}};
        break;
    case EntryError:
        after.entries[0].state = WatchEntryState::Error;
        after.entries[0].end = At;
        break;
    case Held:
        // The run state and the reason for the hold are set together, as the detector gets both in
        // one snapshot.
        after.run = WatchRunState::Held;
        after.held = WatchHold::Server;
        break;
    case Back:
        // Held before, running after: the way from one to the other is what makes "back".
        before.run = WatchRunState::Held;
        before.held = WatchHold::Target;
        break;
    case WaitWarning:
        after.waitWarning = QStringLiteral("\"inXafsMeas\" has held the run since 13:50:00.");
        break;
    case Ended:
        after.run = WatchRunState::Ended;
        break;
    case Stopped:
        after.run = WatchRunState::Stopped;
        break;
    case Late:
        // The beamtime ends at 14:10, ten minutes after "now", and number 2 is given as the first
        // late one; the single event expected is "beamtime".
        after.beamtimeEnd = At.addSecs(600);
        after.firstLateNumber = 2;
        break;
    case ActionSoon:
        // Due at 14:09, 9 minutes ahead and so inside the notice of 10 minutes given to the
        // detector below.
        after.nextAction = {true, 2, QStringLiteral("S2"), QStringLiteral("IC gases"),
                            At.addSecs(9 * 60)};
        break;
    case ActionLater:
        // Due at 14:11, one minute beyond the notice, so nothing is announced yet. Together with
        // the case above this brackets the limit and shows that the notice counts in minutes.
        after.nextAction = {true, 2, QStringLiteral("S2"), QStringLiteral("IC gases"),
                            At.addSecs(11 * 60)};
        break;
    }
    // One detector serves both calls below. For ActionSoon the action is still 9 minutes off in
    // the second call, so being within the notice must not be enough to announce it again.
    WatchEventDetector detector(10);
    QCOMPARE(kinds(detector.next(before, after)), expected);
    // While it lasts, no second notification.
    QCOMPARE(kinds(detector.next(after, after)), QStringList{});
}

void TestWatchEvents::eventCarriesWhatHappened()
{
    WatchEventDetector detector;
    StatusSnapshot before = running();
    StatusSnapshot after = running();
    // Two prompts and an entry error in a single step: each prompt gets an event of its own, in
    // the order of the list, and the error follows them.
    after.prompts = {{QStringLiteral("IC gases"), QStringLiteral("Change the gases."), At},
                     {QStringLiteral("mirror mode"), QStringLiteral("Set the mirror."), At}};
    after.entries[0].state = WatchEntryState::Error;
    after.entries[0].message = QStringLiteral("holder stuck");
    QVector<WatchEvent> events = detector.next(before, after);
    QCOMPARE(kinds(events), (QStringList{"prompt", "prompt", "entry-error"}));
    // The second prompt is examined because its text differs from the first one's: an event that
    // carried the first prompt for both would fail here.
    const QJsonObject prompt = events.at(1).json;
    QCOMPARE(prompt.value(QStringLiteral("event")).toString(), QStringLiteral("prompt"));
    QCOMPARE(
        prompt.value(QStringLiteral("prompt")).toObject().value(QStringLiteral("text")).toString(),
        QStringLiteral("Set the mirror."));
    // The prompt itself names no sample; S1 comes from the current entry of the snapshot.
    QCOMPARE(
        prompt.value(QStringLiteral("entry")).toObject().value(QStringLiteral("sample")).toString(),
        QStringLiteral("S1"));
    QVERIFY(prompt.value(QStringLiteral("text"))
                .toString()
                .contains(QStringLiteral("Set the mirror.")));
    QCOMPARE(prompt.value(QStringLiteral("state")).toString(), QStringLiteral("running"));
    // Only its presence is checked, so this test does not fix the time's format.
    QVERIFY(!prompt.value(QStringLiteral("time")).toString().isEmpty());
    const QJsonObject error = events.at(2).json;
    QCOMPARE(
        error.value(QStringLiteral("entry")).toObject().value(QStringLiteral("message")).toString(),
        QStringLiteral("holder stuck"));
    QVERIFY(
        error.value(QStringLiteral("text")).toString().contains(QStringLiteral("holder stuck")));

    // One prompt confirmed, a new one of the same text raised later: that one is new.
    StatusSnapshot later = after;
    // Equal to the confirmed prompt except for its time, 60 s later, so prompts cannot be told
    // apart by title and text alone. The mirror prompt that vanished gives no event, and neither
    // does the entry error still present on both sides.
    later.prompts = {
        {QStringLiteral("IC gases"), QStringLiteral("Change the gases."), At.addSecs(60)}};
    QCOMPARE(kinds(detector.next(after, later)), QStringList{"prompt"});

    // The run stopped while it was held: stopped, not back.
    StatusSnapshot held = running();
    held.run = WatchRunState::Held;
    held.held = WatchHold::Server;
    StatusSnapshot stopped = running();
    stopped.run = WatchRunState::Stopped;
    // No entry is current any more. The detector must cope with the index -1 when it describes the
    // event.
    stopped.current = -1;
    QCOMPARE(kinds(detector.next(held, stopped)), QStringList{"stopped"});
}

void TestWatchEvents::aheadOncePerActionAndRun()
{
    // A notice of 0 switches the early announcement off, even for an action one minute away.
    WatchEventDetector off(0);
    StatusSnapshot soon = running();
    soon.nextAction = {true, 2, QStringLiteral("S2"), QStringLiteral("IC gases"), At.addSecs(60)};
    QCOMPARE(kinds(off.next(running(), soon)), QStringList{}); // no notice asked for
    // With a notice of 5 minutes the action is due exactly at "now". Zero seconds ahead does not
    // count as ahead.
    WatchEventDetector due(5);
    StatusSnapshot now = running();
    now.nextAction = {true, 1, QStringLiteral("S1"), QStringLiteral("IC gases"), At};
    QCOMPARE(kinds(due.next(running(), now)), QStringList{}); // its prompt is raised now

    WatchEventDetector detector(5);
    QCOMPARE(kinds(detector.next(running(), soon)), QStringList{"ahead"});
    StatusSnapshot closer = soon;
    // Only "now" moves, to 14:00:30; the action stays at 14:01. The shrinking distance must not
    // make it a new action.
    closer.now = At.addSecs(30);
    QCOMPARE(kinds(detector.next(soon, closer)), QStringList{}); // the same action
    StatusSnapshot other = closer;
    // Another entry and another kind of action, due at 14:02. That is 90 s from the moved "now",
    // within the 5 minutes, so it is announced in its turn.
    other.nextAction = {true, 3, QStringLiteral("S3"), QStringLiteral("monochromator mode"),
                        At.addSecs(120)};
    QCOMPARE(kinds(detector.next(closer, other)), QStringList{"ahead"});
    // A new run announces its actions again.
    StatusSnapshot idle = other;
    idle.run = WatchRunState::Ended;
    // The result does not matter here; the call lets the detector see the run end before the next
    // one starts.
    detector.next(other, idle);
    // This detector has already announced the action in "soon". That it does so again shows that
    // what it remembers lasts for one run.
    const QVector<WatchEvent> again = detector.next(idle, soon);
    QCOMPARE(kinds(again), QStringList{"ahead"});
    const QJsonObject action = again.at(0).json.value(QStringLiteral("nextAction")).toObject();
    QCOMPARE(action.value(QStringLiteral("number")).toInt(), 2);
    QCOMPARE(action.value(QStringLiteral("what")).toString(), QStringLiteral("IC gases"));
}

void TestWatchEvents::nothingFalseOrDoubled()
{
    // A dry run confirms its prompts by itself: nobody is waited for.
    WatchEventDetector dry;
    // With this set, a prompt that newly appears gives no event, though the same change gives
    // "prompt" in the tests above.
    dry.setPromptsConfirmedByThemselves(true);
    StatusSnapshot prompted = running();
    prompted.prompts = {{QStringLiteral("IC gases"), QStringLiteral("Change the gases."), At}};
    QCOMPARE(kinds(dry.next(running(), prompted)), QStringList{});

    // The target away: "held" tells it, not a wait warning naming the flag still raised.
    WatchEventDetector detector;
    StatusSnapshot held = running();
    held.run = WatchRunState::Held;
    held.held = WatchHold::Target;
    StatusSnapshot heldLonger = held;
    heldLonger.waitWarning = QStringLiteral("\"In XAFS Meas\" has held the run since 13:50:00.");
    QCOMPARE(kinds(detector.next(running(), held)), QStringList{"held"});
    // The wait warning is new between these two snapshots and would be an event while running, but
    // the hold that lasts suppresses it.
    QCOMPARE(kinds(detector.next(held, heldLonger)), QStringList{});

    // Back: the warning says in words what the run waits for, not the lamp's name.
    StatusSnapshot waiting = running();
    // The wording of the event is made from this flag name, while the raw warning is handed on
    // unchanged under its own key, as the two comparisons below require.
    waiting.waitingFor = {QStringLiteral("inXafsMeas")};
    waiting.waitWarning = heldLonger.waitWarning;
    const QVector<WatchEvent> warned = detector.next(running(), waiting);
    QCOMPARE(kinds(warned), QStringList{"wait-warning"});
    QCOMPARE(warned.first().json.value(QStringLiteral("text")).toString(),
             QStringLiteral("The run has waited longer than expected for the measurement to end."));
    QCOMPARE(warned.first().json.value(QStringLiteral("waitWarning")).toString(),
             waiting.waitWarning);

    // The engine's message in one line with single blanks.
    StatusSnapshot failed = running();
    failed.entries[0].state = WatchEntryState::Error;
    // A blank at each end, a double blank and a line break, each of which must go: the result is
    // "holder stuck at 12".
    failed.entries[0].message = QStringLiteral(" holder  stuck\nat 12 ");
    const QVector<WatchEvent> events = detector.next(running(), failed);
    QCOMPARE(kinds(events), QStringList{"entry-error"});
    const QString text = events.first().json.value(QStringLiteral("text")).toString();
    // The ending is checked with its colon, so a leading blank left in the message would show up
    // as two blanks after it, and a trailing one would break the match.
    QVERIFY2(!text.contains(QStringLiteral("  ")) &&
                 text.endsWith(QStringLiteral(": holder stuck at 12")),
             qPrintable(text));
}

// Snapshots and events need no widgets, so the test runs under a QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(TestWatchEvents)
#include "tst_watchevents.moc"
