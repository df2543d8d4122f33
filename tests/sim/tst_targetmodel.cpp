/*
 * Drives a TargetModel on a virtual clock and checks its answers, its events and the times of
 * those events without real waiting. A Rig joins the model to a FakeTimeline: cmd() hands over a
 * command text and returns the answer, and the model's callback records each event with the
 * clock's time. The tests send commands, advance the clock with runAll() or runUntil(), and then
 * compare what was recorded. Faults go in through TargetFaults when the Rig is built. Each test
 * run builds its own Rig, so no state passes from one data row to the next.
 */
#include "sim/dorvak-sim/targetmodel.h"

#include <QTest>

#include <map>

namespace
{

// A timeline on a virtual clock: runAll() advances the clock to each due action.
class FakeTimeline : public Timeline
{
public:
    // Virtual milliseconds. runUntil() sets it to an action's due time before calling the action,
    // so a delay asked for inside an action counts from that moment.
    qint64 now = 0;

    Id after(qint64 delayMs, std::function<void()> action) override
    {
        // The key is the due time, then the id, so actions due at the same time run in the order
        // they were asked for: two delays of 0 at time 0 get the keys (0, 1) and (0, 2).
        const Id id = next++;
        pending.emplace(std::make_pair(now + delayMs, id), std::move(action));
        return id;
    }
    bool cancel(Id id) override
    {
        // The map is ordered by time first, so an id can only be found by walking through it. An
        // action that has run or was cancelled before is no longer in the map, and the result is
        // false.
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first.second == id) {
                pending.erase(it);
                return true;
            }
        return false;
    }
    void runUntil(qint64 t)
    {
        // The first entry is looked up anew on each turn because an action may add or cancel
        // others. Whatever it adds that is due by t still runs in this call.
        while (!pending.empty() && pending.begin()->first.first <= t) {
            now = pending.begin()->first.first;
            // The action is moved out and its entry erased before the call, so it can change
            // pending freely, and cancelling its own id from inside finds nothing.
            auto action = std::move(pending.begin()->second);
            pending.erase(pending.begin());
            action();
        }
        // The clock reaches t even if nothing was due, and max() keeps it from going back when t
        // is already past.
        now = std::max(now, t);
    }
    void runAll()
    {
        // The clock stops at the last action's due time, and later checks count on from there. An
        // action that always scheduled another would keep this loop going for ever.
        while (!pending.empty())
            runUntil(pending.begin()->first.first);
    }

    std::map<std::pair<qint64, Id>, std::function<void()>> pending;
    Id next = 1;
};

// The model is declared last, so the timeline and both lists exist before it is built and are
// still there while it is destroyed. The callback captures this, so a Rig must stay at the address
// where it was built.
struct Rig {
    explicit Rig(double scale = 1.0, TargetFaults faults = {})
        : model(
              timeline,
              [this](const QString &e) {
                  // Both lists grow together, so times[i] belongs to events[i]. A test that clears
                  // only events can no longer pair them by index, but times.last() still belongs
                  // to the newest event.
                  events.append(e);
                  times.append(timeline.now);
              },
              scale, faults)
    {
    }
    // Sends a command line "Name p1 p2" the way the node hands it over.
    QString cmd(const QString &text)
    {
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? text : text.left(blank);
        // The text keeps the blank before the first parameter. "SetXafsFileName cu foil.dat" gives
        // the text " cu foil.dat" and the list "cu", "foil.dat", so a name with blanks survives
        // only in the text.
        const QString paramText = blank < 0 ? QString() : text.mid(blank);
        return model.handle(name, paramText, paramText.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    }
    FakeTimeline timeline;
    QStringList events;
    QList<qint64> times;
    TargetModel model;
};

} // namespace

class TstTargetModel : public QObject
{
    Q_OBJECT
private slots:
    void blockCount_data();
    void blockCount();
    void measuringTime_data();
    void measuringTime();
    void stepSequenceInOrder();
    void zeroScaleKeepsOrder();
    void failStart_data();
    void failStart();
    void failHolderReportsBeforeRest();
    void startRefused_data();
    void startRefused();
    void stopEndsMeasurements();
    void lateEndComesAfterTheStop_data();
    void lateEndComesAfterTheStop();
    void lostEndNeverComes();
    void badCommands_data();
    void badCommands();
    void requireRemote();
    void refusalsOnPurpose_data();
    void refusalsOnPurpose();
    void blockCountAnswer();
};

void TstTargetModel::blockCount_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("answer");
    // A target that got no command is in quick mode, which the later rows with SetXafsMode 0 have
    // to leave first.
    QTest::newRow("new target: quick, one block") << QStringList{} << "1";
    QTest::newRow("quick XANES") << QStringList{"SetXafsMode 1", "SelectXafsMeasType 3"} << "1";
    QTest::newRow("step XAFS") << QStringList{"SetXafsMode 0", "SelectXafsMeasType 0"} << "4";
    QTest::newRow("step XANES") << QStringList{"SetXafsMode 0", "SelectXafsMeasType 3"} << "3";
    QTest::newRow("step EXAFS") << QStringList{"SetXafsMode 0", "SelectXafsMeasType 2"} << "4";
    // The two settings may come in either order; the count follows from both.
    QTest::newRow("mode after type") << QStringList{"SelectXafsMeasType 3", "SetXafsMode 0"} << "3";
    QTest::newRow("user blocks") << QStringList{"SetXafsMode 0", "SetBlockNum 7"} << "7";
    // Choosing a standard type replaces the user's 7 blocks by that type's own 3.
    QTest::newRow("standard type after user blocks")
        << QStringList{"SetXafsMode 0", "SetBlockNum 7", "SelectXafsMeasType 3"} << "3";
    // Type 1 is refused, and the refusal must leave the type chosen before in force.
    QTest::newRow("refused type keeps set")
        << QStringList{"SetXafsMode 0", "SelectXafsMeasType 3", "SelectXafsMeasType 1"} << "3";
}

void TstTargetModel::blockCount()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, answer);
    Rig rig;
    for (const QString &c : commands)
        rig.cmd(c);
    QCOMPARE(rig.cmd("GetBlockNum"), answer);
}

void TstTargetModel::measuringTime_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<double>("seconds");
    // Step XAFS points are 40, 300, 180, 100.
    QTest::newRow("step XAFS, 1 s each") << QStringList{"SetXafsMode 0"} << 620.0;
    // Points times seconds per point, block by block: 40 * 1 + 300 * 2 + 180 * 0.5 + 100 * 10 =
    // 1730.
    QTest::newRow("step XAFS, own times")
        << QStringList{"SetXafsMode 0", "SetMeasTime 0 1", "SetMeasTime 1 2", "SetMeasTime 2 0.5",
                       "SetMeasTime 3 10"}
        << 40.0 + 600 + 90 + 1000;
    // The third XANES block has 45 points, so 2 s each make 90 s; the other two stay at 1 s per
    // point.
    QTest::newRow("step XANES") << QStringList{"SetXafsMode 0", "SelectXafsMeasType 3",
                                               "SetMeasTime 2 2"}
                                << 40.0 + 300 + 90;
    // In quick mode the time of index 0 is the length of the whole scan, not a time per point.
    QTest::newRow("quick: its time") << QStringList{"SetXafsMode 1", "SetMeasTime 0 300"} << 300.0;
    // The last two parameters are seconds per point and points: 1 * 20 + 2 * 50 = 120 s.
    QTest::newRow("user step blocks")
        << QStringList{"SetXafsMode 0", "SetBlockNum 2", "SetBlock 0 8700 8900 0 1 20",
                       "SetBlock 1 8900 9100 0 2 50"}
        << 20.0 + 100;
    // Here the time is that of the whole block, so the points, 2000 and 1000, do not enter the
    // sum: 30 + 60 = 90 s.
    QTest::newRow("user quick blocks: sum of times")
        << QStringList{"SetXafsMode 1", "SetBlockNum 2", "SetBlock 0 8.7 8.9 0 30 2000",
                       "SetBlock 1 8.9 9.1 0 60 1000"}
        << 90.0;
}

void TstTargetModel::measuringTime()
{
    QFETCH(QStringList, commands);
    QFETCH(double, seconds);
    // With a scale other than 1, the test can tell the reported seconds, which are not scaled,
    // from the time between the events, which is.
    Rig rig(0.5);
    for (const QString &c : commands)
        QCOMPARE(rig.cmd(c), QStringLiteral("Ok:"));
    QCOMPARE(rig.model.measuringSeconds(), seconds);
    rig.cmd("SetXafsFileName x.dat");
    rig.cmd("Start");
    rig.timeline.runAll();
    QCOMPARE(rig.events.size(), 2);
    // For step XAFS, 620 s at scale 0.5 put the end 310000 ms after the start.
    QCOMPARE(rig.times.last() - rig.times.first(), qint64(seconds * 0.5 * 1000));
}

// The engine's command sequence for one step entry with dark measurement.
void TstTargetModel::stepSequenceInOrder()
{
    Rig rig(1.0);
    const QStringList seq{"RemoteOn",     "SetAutoModeEnable 0",    "SelectAtom 29",
                          "SelectEdge 0", "SetCurrentEnergy 8.679", "MoveSHolderTo 1"};
    // The clock stands still while commands are sent, so both moves begin at time 0 and run side
    // by side.
    for (const QString &c : seq)
        QCOMPARE(rig.cmd(c), QStringLiteral("Ok:"));
    rig.timeline.runAll();
    QCOMPARE(rig.events, (QStringList{"EvMovingCurTh 1", "EvChangerMoving 1", "EvMovingCurTh 0",
                                      "EvChangerMoving 0"}));
    // The energy move ends after 2000 ms and the holder move after 3000 ms, so the end events
    // follow in that order.
    QCOMPARE(rig.times, (QList<qint64>{0, 0, 2000, 3000}));

    rig.events.clear();
    rig.times.clear();
    // The file name contains a blank and the comment is empty after its blank; both must be
    // accepted.
    const QStringList setup{"SetXafsMode 0", "SelectXafsMeasMode 2", "SetXafsFileName cu foil.dat",
                            "SetXafsMeasComment ", "SelectXafsMeasType 3"};
    for (const QString &c : setup)
        QCOMPARE(rig.cmd(c), QStringLiteral("Ok:"));
    QCOMPARE(rig.cmd("GetBlockNum"), QStringLiteral("3"));
    for (const QString &c : {"SetMeasTime 0 1", "SetMeasTime 1 1", "SetMeasTime 2 1",
                             "SetMeasDarkTime 10", "MeasDark", "SetMeasDarkMode 1"})
        QCOMPARE(rig.cmd(c), QStringLiteral("Ok:"));
    // The clock has not moved since MeasDark, so the dark measurement is still running, and
    // SetMeasDarkMode was accepted meanwhile.
    QVERIFY(rig.model.darkMeasuring());
    rig.timeline.runAll();
    QCOMPARE(rig.events, QStringList{"EvEndDarkMeas"});
    // The moves left the clock at 3000, and the dark time of 10 s counts from there.
    QCOMPARE(rig.times.first(), 3000 + 10000);

    QCOMPARE(rig.cmd("Start"), QStringLiteral("Ok:"));
    QVERIFY(rig.model.measuring());
    rig.timeline.runAll();
    // The list was not cleared after the dark measurement, so its end event is skipped here, and
    // times[1] below is the start.
    QCOMPARE(rig.events.mid(1), (QStringList{"EvStartMeas", "EvEndMeas"}));
    // Step XANES at 1 s per point: 40 + 300 + 45 = 385 s.
    QCOMPARE(rig.times.last() - rig.times[1], qint64(385 * 1000));
    QVERIFY(!rig.model.measuring());
    QCOMPARE(rig.cmd("Stop"), QStringLiteral("Ok:"));
    rig.timeline.runAll();
    QCOMPARE(rig.events.size(), 3); // Stop after the end adds no event
}

void TstTargetModel::zeroScaleKeepsOrder()
{
    // A scale of 0 makes all delays 0, so only the order in which the model schedules its actions
    // keeps the events in order.
    Rig rig(0.0);
    for (const QString &c : {"SetCurrentEnergy 9", "MoveSHolderTo 2", "SetXafsFileName a", "Start"})
        rig.cmd(c);
    rig.timeline.runAll();
    // One device's events never swap: 1 before 0, start before end.
    QVERIFY(rig.events.indexOf("EvMovingCurTh 1") < rig.events.indexOf("EvMovingCurTh 0"));
    QVERIFY(rig.events.indexOf("EvChangerMoving 1") < rig.events.indexOf("EvChangerMoving 0"));
    QVERIFY(rig.events.indexOf("EvStartQMeas") < rig.events.indexOf("EvEndQMeas"));
    // Two events for each of the two moves, and the start and end of the quick scan.
    QCOMPARE(rig.events.size(), 6);
    // count(0) is the number of entries equal to 0, so all six events came at time 0.
    QVERIFY(rig.times.count(0) == 6);
}

void TstTargetModel::failStart_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("first start") << 1;
    QTest::newRow("third start") << 3;
}

void TstTargetModel::failStart()
{
    QFETCH(int, failing);
    TargetFaults faults;
    // The number counts Start commands from 1, and just that one fails.
    faults.failStart = failing;
    Rig rig(0.0, faults);
    rig.cmd("SetXafsFileName a");
    for (int n = 1; n <= 4; ++n) {
        rig.events.clear();
        const QString answer = rig.cmd("Start");
        // Each scan must run to its end here, or the next Start would be refused because a
        // measurement is running.
        rig.timeline.runAll();
        if (n == failing) {
            QVERIFY(answer.startsWith("Er: "));
            QCOMPARE(rig.events.size(), 1);
            QVERIFY(rig.events.first().startsWith("EvErrStartXAFSMeas "));
            // Some text must follow the event's name; its wording is left open.
            QVERIFY(rig.events.first().size() > QStringLiteral("EvErrStartXAFSMeas ").size());
        } else {
            QCOMPARE(answer, QStringLiteral("Ok:"));
            QCOMPARE(rig.events, (QStringList{"EvStartQMeas", "EvEndQMeas"}));
        }
    }
}

void TstTargetModel::failHolderReportsBeforeRest()
{
    TargetFaults faults;
    // This counts moves, not positions: the second move, here to position 5, fails.
    faults.failHolder = 2;
    Rig rig(1.0, faults);
    rig.cmd("MoveSHolderTo 1");
    rig.timeline.runAll();
    rig.events.clear();
    // The answer accepts the move; the failure shows only later as an event between the two moving
    // events.
    QCOMPARE(rig.cmd("MoveSHolderTo 5"), QStringLiteral("Ok:"));
    rig.timeline.runAll();
    QCOMPARE(rig.events.size(), 3);
    QCOMPARE(rig.events[0], QStringLiteral("EvChangerMoving 1"));
    QVERIFY(rig.events[1].startsWith("EvErrChangerMove "));
    QVERIFY(rig.events[1].contains("5"));
    QCOMPARE(rig.events[2], QStringLiteral("EvChangerMoving 0"));
    rig.events.clear();
    rig.cmd("MoveSHolderTo 6"); // only the second move fails
    rig.timeline.runAll();
    QCOMPARE(rig.events, (QStringList{"EvChangerMoving 1", "EvChangerMoving 0"}));
}

void TstTargetModel::startRefused_data()
{
    QTest::addColumn<QStringList>("before");
    // Each row brings the target into a state in which Start must be refused. The last two rely on
    // the measurement still running when the test sends its own Start.
    QTest::newRow("no file name") << QStringList{};
    QTest::newRow("measurement running") << QStringList{"SetXafsFileName a", "Start"};
    QTest::newRow("dark running") << QStringList{"SetXafsFileName a", "MeasDark"};
}

void TstTargetModel::startRefused()
{
    QFETCH(QStringList, before);
    Rig rig(1.0);
    for (const QString &c : before)
        rig.cmd(c);
    // This delivers what is due at time 0, such as a start event, but leaves the measurement
    // running. runAll() would end it, and Start would then be accepted.
    rig.timeline.runUntil(0);
    rig.events.clear();
    QVERIFY(rig.cmd("Start").startsWith("Er: "));
    rig.timeline.runUntil(0);
    QCOMPARE(rig.events.size(), 1);
    QVERIFY(rig.events.first().startsWith("EvErrStartXAFSMeas "));
}

void TstTargetModel::stopEndsMeasurements()
{
    Rig rig(1.0);
    rig.cmd("SetXafsMode 0");
    rig.cmd("SetXafsFileName a");
    rig.cmd("Start");
    // The scan would take 620 s, so at 5000 ms it is far from its own end.
    rig.timeline.runUntil(5000);
    QCOMPARE(rig.events, QStringList{"EvStartMeas"});
    QCOMPARE(rig.cmd("Stop"), QStringLiteral("Ok:"));
    rig.timeline.runAll();
    QCOMPARE(rig.events, (QStringList{"EvStartMeas", "EvEndMeas"}));
    // The end comes at the time of the Stop, and no second one follows at the time first planned,
    // although runAll() ran everything still pending.
    QCOMPARE(rig.times.last(), 5000);
    QVERIFY(!rig.model.measuring());

    rig.events.clear();
    rig.cmd("MeasDark");
    rig.timeline.runUntil(6000);
    rig.cmd("Stop");
    rig.timeline.runAll();
    // A dark measurement sends no start event, so its end is all there is.
    QCOMPARE(rig.events, QStringList{"EvEndDarkMeas"});
    QCOMPARE(rig.cmd("Start"), QStringLiteral("Ok:")); // the target is free again
}

void TstTargetModel::lateEndComesAfterTheStop_data()
{
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QString>("end");
    QTest::newRow("step scan") << "Start"
                               << "EvEndMeas";
    QTest::newRow("dark") << "MeasDark"
                          << "EvEndDarkMeas";
}

// The stopped measurement is busy closing for the given time, then sends its end; a new
// measurement is taken meanwhile, as the slow target took it.
void TstTargetModel::lateEndComesAfterTheStop()
{
    QFETCH(QString, measure);
    QFETCH(QString, end);
    TargetFaults faults;
    // Stop comes at 5000, so the end is due at 6500: the check at 6000 must find nothing and the
    // one at 6500 the event.
    faults.lateEndMs = 1500;
    Rig rig(1.0, faults);
    rig.cmd("SetXafsMode 0");
    rig.cmd("SetXafsFileName a");
    rig.cmd(measure);
    rig.timeline.runUntil(5000);
    // busy() holds for a scan and for a dark measurement alike, so one check serves both rows.
    QVERIFY(rig.model.busy());
    rig.events.clear();
    rig.cmd("Stop");
    rig.timeline.runUntil(6000);
    QCOMPARE(rig.events, QStringList());
    // The target stays busy until the late end is sent, not just until the Stop.
    QVERIFY(rig.model.busy());
    rig.timeline.runUntil(6500);
    QCOMPARE(rig.events, QStringList{end});
    QCOMPARE(rig.times.last(), 6500);
    QVERIFY(!rig.model.busy());
}

void TstTargetModel::lostEndNeverComes()
{
    TargetFaults faults;
    // This counts measurement ends: the first is sent, the second is lost and the third is sent
    // again.
    faults.loseEnd = 2;
    Rig rig(1.0, faults);
    rig.cmd("SetXafsMode 1");
    rig.cmd("SetXafsFileName a");
    rig.cmd("Start");
    rig.timeline.runAll();
    QCOMPARE(rig.events, (QStringList{"EvStartQMeas", "EvEndQMeas"}));
    rig.events.clear();
    rig.cmd("Start");
    rig.timeline.runAll();
    QCOMPARE(rig.events, QStringList{"EvStartQMeas"});
    QVERIFY(!rig.model.busy()); // it ended: only its event was lost
    // A Stop after the measurement has ended does not make up for the lost event.
    rig.cmd("Stop");
    rig.timeline.runAll();
    QCOMPARE(rig.events, QStringList{"EvStartQMeas"});
    rig.events.clear();
    rig.cmd("Start");
    rig.timeline.runAll();
    QCOMPARE(rig.events, (QStringList{"EvStartQMeas", "EvEndQMeas"}));
}

void TstTargetModel::badCommands_data()
{
    QTest::addColumn<QString>("command");
    // Each of these commands must be answered with an error, cause exactly one EvErrRemote event
    // and change nothing in the target.
    QTest::newRow("unknown") << "Bogus 1 2";
    QTest::newRow("lower-case name") << "start";
    QTest::newRow("atom not a number") << "SelectAtom Cu";
    QTest::newRow("atom 0") << "SelectAtom 0";
    QTest::newRow("edge 4") << "SelectEdge 4";
    QTest::newRow("no energy") << "SetCurrentEnergy";
    QTest::newRow("negative energy") << "SetCurrentEnergy -8";
    QTest::newRow("energy nan") << "SetCurrentEnergy nan";
    QTest::newRow("energy inf") << "SetCurrentEnergy inf";
    QTest::newRow("empty holder") << "MoveSHolderTo";
    QTest::newRow("mode 2") << "SetXafsMode 2";
    QTest::newRow("meas type 1") << "SelectXafsMeasType 1";
    QTest::newRow("block num 0") << "SetBlockNum 0";
    // The value does not fit in 32 bits.
    QTest::newRow("block num huge") << "SetBlockNum 99999999999";
    // The parameters are complete, but no SetBlockNum came before.
    QTest::newRow("block before count") << "SetBlock 0 1 2 0 1 10";
    QTest::newRow("block short") << "SetBlock 0 1 2";
    QTest::newRow("meas time index") << "SetMeasTime 64 1";
    QTest::newRow("meas time negative") << "SetMeasTime 0 -1";
    // The value is finite and positive, so only an upper limit can refuse it.
    QTest::newRow("meas time huge") << "SetMeasTime 0 1e300";
    QTest::newRow("dark time text") << "SetMeasDarkTime ten";
    QTest::newRow("no file name") << "SetXafsFileName";
}

void TstTargetModel::badCommands()
{
    QFETCH(QString, command);
    Rig rig(0.0);
    // Taken before the command, to show below that a refused one leaves the measuring time alone.
    const double before = rig.model.measuringSeconds();
    QVERIFY(rig.cmd(command).startsWith("Er: "));
    rig.timeline.runAll();
    QCOMPARE(rig.events.size(), 1);
    QVERIFY2(rig.events.first().startsWith("EvErrRemote "), qPrintable(rig.events.first()));
    QCOMPARE(rig.model.measuringSeconds(), before);
    QCOMPARE(rig.cmd("GetBlockNum"), QStringLiteral("1"));
}

void TstTargetModel::requireRemote()
{
    TargetFaults faults;
    faults.requireRemote = true;
    Rig rig(0.0, faults);
    QVERIFY(rig.cmd("SelectAtom 29").startsWith("Er: "));
    rig.timeline.runAll();
    QCOMPARE(rig.events.size(), 1);
    QVERIFY(rig.events.first().startsWith("EvErrRemote SelectAtom"));
    // RemoteOn must itself be accepted while remote is off, or no command could ever get through.
    QCOMPARE(rig.cmd("RemoteOn"), QStringLiteral("Ok:"));
    QCOMPARE(rig.cmd("SelectAtom 29"), QStringLiteral("Ok:"));
}

void TstTargetModel::refusalsOnPurpose_data()
{
    // The head is a command name, optionally with its first parameters. nth counts the commands
    // that match it from 1, and 0 means every one. The name must match as a whole: the head
    // SetBlock lets SetBlockNum through.
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("byAnswer");
    QTest::addColumn<bool>("byEvent");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("events");
    const QStringList names{"SetXafsFileName a", "SetXafsFileName b", "SetXafsFileName c"};
    QTest::newRow("every one, by answer")
        << QStringList{"SetXafsFileName"} << 0 << true << false << names
        << QStringList{"Er: SetXafsFileName a refused on purpose.",
                       "Er: SetXafsFileName b refused on purpose.",
                       "Er: SetXafsFileName c refused on purpose."}
        << QStringList{};
    QTest::newRow("the second, by answer")
        << QStringList{"SetXafsFileName"} << 2 << true << false << names
        << QStringList{"Ok:", "Er: SetXafsFileName b refused on purpose.", "Ok:"} << QStringList{};
    // With the event alone the answer is still "Ok:", so the sender learns of the refusal only
    // from the event.
    QTest::newRow("the second, by event")
        << QStringList{"SetXafsFileName"} << 2 << false << true << names
        << QStringList{"Ok:", "Ok:", "Ok:"}
        << QStringList{"EvErrRemote SetXafsFileName b: refused on purpose."};
    QTest::newRow("the first, by both")
        << QStringList{"SetXafsFileName"} << 1 << true << true << names
        << QStringList{"Er: SetXafsFileName a refused on purpose.", "Ok:", "Ok:"}
        << QStringList{"EvErrRemote SetXafsFileName a: refused on purpose."};
    // With its first parameter: block 1 only, whatever blocks come before it.
    QTest::newRow("block 1") << QStringList{"SetBlock", "1"} << 1 << true << false
                             << QStringList{"SetBlockNum 3", "SetBlock 0 1 2 0 1 10",
                                            "SetBlock 1 2 3 0 1 10", "SetBlock 2 3 4 0 1 10"}
                             << QStringList{"Ok:", "Ok:",
                                            "Er: SetBlock 1 2 3 0 1 10 refused on purpose.", "Ok:"}
                             << QStringList{};
    // A refused move is not made: no moving events.
    QTest::newRow("energy") << QStringList{"SetCurrentEnergy"} << 0 << true << false
                            << QStringList{"SetCurrentEnergy 9"}
                            << QStringList{"Er: SetCurrentEnergy 9 refused on purpose."}
                            << QStringList{};
    // Unlike a Start refused for the target's own reasons, this one sends no EvErrStartXAFSMeas.
    QTest::newRow("start") << QStringList{"Start"} << 0 << true << false
                           << QStringList{"SetXafsFileName a", "Start"}
                           << QStringList{"Ok:", "Er: Start refused on purpose."} << QStringList{};
}

void TstTargetModel::refusalsOnPurpose()
{
    QFETCH(QStringList, head);
    QFETCH(int, nth);
    QFETCH(bool, byAnswer);
    QFETCH(bool, byEvent);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, events);
    TargetFaults faults;
    faults.refusals.append(TargetRefusal{head, nth, byAnswer, byEvent});
    Rig rig(0.0, faults);
    QStringList got;
    for (const QString &c : commands)
        got << rig.cmd(c);
    rig.timeline.runAll();
    QCOMPARE(got, answers);
    QCOMPARE(rig.events, events);
    // A refused file name must not be stored, so Start still finds none.
    if (head.first() == "SetXafsFileName" && nth == 0)
        QCOMPARE(rig.cmd("Start"), QStringLiteral("Er: No data file name is set."));
    // The refused SetBlock leaves the count at the 3 that SetBlockNum set.
    if (head.first() == "SetBlock")
        QCOMPARE(rig.model.blockCount(), 3);
}

void TstTargetModel::blockCountAnswer()
{
    TargetFaults faults;
    // Only the answer's text is replaced, so a client can be shown a count that does not fit the
    // target.
    faults.blockCountAnswer = QStringLiteral("0");
    Rig rig(0.0, faults);
    rig.cmd("SetXafsMode 0");
    QCOMPARE(rig.cmd("GetBlockNum"), QStringLiteral("0"));
    // The target still measures its own four blocks.
    QCOMPARE(rig.model.blockCount(), 4);
}

QTEST_GUILESS_MAIN(TstTargetModel)
#include "tst_targetmodel.moc"
