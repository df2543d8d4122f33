// Unattended runs of the real vimbrel executable (offscreen) against our stand-in server
// and target on 127.0.0.1: what the target received, what the run printed, how it ended.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include "runrig.h"
#include "vimbrelrun.h"

using namespace e2e;

namespace
{

// The unattended options: English, this configuration, this schedule, then `more`.
QStringList batch(const QString &config, const QString &schedule, const QStringList &more = {})
{
    return autorunArgs(config, schedule, more);
}

} // namespace

class TestRunSchedule : public QObject
{
    Q_OBJECT
private slots:
    void threeEntriesRunToTheEnd_data();
    void threeEntriesRunToTheEnd();
    void promptsHoldTheRunUntilOk();
    void exampleScheduleRunsToTheEnd();
    void targetFaultEndsTheRunWithStatus1_data();
    void targetFaultEndsTheRunWithStatus1();
    void goOnAfterAFailedEntryMeasuresTheNext_data();
    void goOnAfterAFailedEntryMeasuresTheNext();
    void refusedRunEndsWithStatus1_data();
    void refusedRunEndsWithStatus1();
    void mixedCrystalAnglesReachTheTargetAsShown_data();
    void mixedCrystalAnglesReachTheTargetAsShown();
    void unmeasurableEntriesAreRefused_data();
    void unmeasurableEntriesAreRefused();
    void awayDuringTheRunHolds_data();
    void awayDuringTheRunHolds();
    void logInMissedWhileLoadingIsTriedAgain();
    void blockFileGoneDuringTheRunEndsTheEntryInError();
    void sampleIdOutsideLatin1IsNotSent();
    void unreachableEndsWithStatus2_data();
    void unreachableEndsWithStatus2();
    void initialCommandListsReachTheirNodes();
    void helpDocumentsTheBatchOptions();
};

void TestRunSchedule::threeEntriesRunToTheEnd_data()
{
    QTest::addColumn<bool>("okOnStdin");
    QTest::newRow("ok lines on standard input") << true;
    QTest::newRow("-confirm-prompts") << false;
}

void TestRunSchedule::threeEntriesRunToTheEnd()
{
    QFETCH(bool, okOnStdin);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    VimbrelRun run(rig);
    run.okOnStdin = okOnStdin;
    const QStringList more =
        okOnStdin ? QStringList() : QStringList{QStringLiteral("-confirm-prompts")};
    QVERIFY2(run.start(batch(rig.writeConfig(), rig.writeSchedule(threeEntries()), more)),
             E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
    QVERIFY(run.output.contains("The run ended well."));

    // Copper K at index 0 gets all three prompts; copper again none; zinc K changes the
    // gases and, above 9500 eV, the mirror mode.
    QCOMPARE(run.prompts(), 5);
    QCOMPARE(int(run.output.count("Confirmed: ")), 5);
    if (okOnStdin)
        QCOMPARE(run.oksSent, 5);

    const QStringList commands = rig.commands();
    QVERIFY2(commands.size() > 3, qPrintable(commands.join('\n')));
    QCOMPARE(commands.first(), QStringLiteral("RemoteOn"));
    QCOMPARE(commands.at(1), QStringLiteral("SetAutoModeEnable 0"));
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    QCOMPARE(countOf(commands, QStringLiteral("Stop")), 1);

    const QList<QStringList> entries = perEntry(commands);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[0].first(), QStringLiteral("SelectAtom 29"));
    QVERIFY(entries[0].contains(QStringLiteral("MoveSHolderTo 1")));
    QCOMPARE(countOf(entries[0], QStringLiteral("SetCurrentEnergy")), 1);
    QVERIFY(entries[0].contains(QStringLiteral("SetXafsFileName CuO_A")));
    // The same edge on the same holder: nothing moves.
    QCOMPARE(entries[1].first(), QStringLiteral("SelectAtom 29"));
    QCOMPARE(countOf(entries[1], QStringLiteral("SetCurrentEnergy")), 0);
    QCOMPARE(countOf(entries[1], QStringLiteral("MoveSHolderTo")), 0);
    QVERIFY(entries[1].contains(QStringLiteral("SetXafsFileName CuO_B")));
    QCOMPARE(entries[2].first(), QStringLiteral("SelectAtom 30"));
    QVERIFY(entries[2].contains(QStringLiteral("MoveSHolderTo 2")));
    QCOMPARE(countOf(entries[2], QStringLiteral("SetCurrentEnergy")), 1);
    for (const QStringList &entry : entries) {
        QCOMPARE(countOf(entry, QStringLiteral("Start")), 1);
        // "Start" comes after the entry's settings, and only "Stop" may follow it.
        const qsizetype start = entry.indexOf(QStringLiteral("Start"));
        QVERIFY(start == entry.size() - 1 ||
                (start == entry.size() - 2 && entry.last() == QLatin1String("Stop")));
    }
}

void TestRunSchedule::promptsHoldTheRunUntilOk()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    VimbrelRun run(rig);
    QVERIFY2(run.start(batch(rig.writeConfig(), rig.writeSchedule(threeEntries()))), E2E_VIMBREL);
    QVERIFY2(run.waitForOutput("Type ok and Enter to confirm it."), qPrintable(run.explain()));
    // The prompts leave in the tick that sends the element and edge; the moves wait for Ok.
    QVERIFY(rig.waitForCommand(QStringLiteral("SelectEdge")));
    QVERIFY(run.waitForOutput("PROMPT: Monochromator Mode"));
    QCOMPARE(run.prompts(), 3);
    QCOMPARE(countOf(rig.commands(), QStringLiteral("SetCurrentEnergy")), 0);

    run.okOnStdin = true;
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.oksSent, 5);
    QCOMPARE(rig.commands().last(), QStringLiteral("Stop"));
}

// The schedule the demo runs: user blocks and a dark measurement reach the target too.
void TestRunSchedule::exampleScheduleRunsToTheEnd()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    VimbrelRun run(rig);
    const QStringList args =
        batch(rig.writeConfig(), QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv"),
              {QStringLiteral("-confirm-prompts")});
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);

    const QStringList commands = rig.commands();
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    const QList<QStringList> entries = perEntry(commands);
    QCOMPARE(entries.size(), 4);
    for (const QStringList &entry : entries)
        QCOMPARE(countOf(entry, QStringLiteral("Start")), 1);
    // Iron with three user blocks: unit, count, one line per block, the file name again.
    const QStringList &iron = entries[2];
    QCOMPARE(iron.first(), QStringLiteral("SelectAtom 26"));
    QCOMPARE(countOf(iron, QStringLiteral("SetBlockUnit")), 1);
    QVERIFY(iron.contains(QStringLiteral("SetBlockUnit 0")));
    QVERIFY(iron.contains(QStringLiteral("SetBlockNum 3")));
    // Its row's nodes 6912, 7092, 7132 and 7412 eV with 18, 80 and 80 points, times "2 1 2".
    QCOMPARE(iron.filter(QRegularExpression(QStringLiteral("^SetBlock \\d"))),
             QStringList({"SetBlock 0 6912 7092 0 2 18", "SetBlock 1 7092 7132 0 1 80",
                          "SetBlock 2 7132 7412 0 2 80"}));
    QCOMPARE(countOf(iron, QStringLiteral("SetXafsFileName")), 2);
    QCOMPARE(countOf(iron, QStringLiteral("GetBlockNum")), 0);
    // The dilute copper sample measures dark first, then starts.
    const QStringList &dilute = entries[3];
    const qsizetype dark = dilute.indexOf(QStringLiteral("MeasDark"));
    QVERIFY2(dark > 0, qPrintable(dilute.join('\n')));
    QCOMPARE(dilute.at(dark - 1), QStringLiteral("SetMeasDarkTime 10"));
    QCOMPARE(dilute.at(dark + 1), QStringLiteral("SetMeasDarkMode 1"));
    QVERIFY(dilute.indexOf(QStringLiteral("Start")) > dark);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(countOf(entries[i], QStringLiteral("MeasDark")), 0);
}

void TestRunSchedule::targetFaultEndsTheRunWithStatus1_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("entriesBegun");
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("stopLast");
    QTest::addColumn<QByteArray>("said");
    const QByteArray error = "The run ended with an error.";
    QTest::newRow("first start fails")
        << QStringList{"--fail-start", "1"} << 1 << 1 << true << error;
    QTest::newRow("last start fails")
        << QStringList{"--fail-start", "3"} << 3 << 3 << true << error;
    QTest::newRow("first holder move fails")
        << QStringList{"--fail-holder", "1"} << 1 << 0 << true << error;
    // The second entry moves nothing, so the second move is the third entry's.
    QTest::newRow("second holder move fails")
        << QStringList{"--fail-holder", "2"} << 3 << 2 << true << error;
}

void TestRunSchedule::targetFaultEndsTheRunWithStatus1()
{
    QFETCH(QStringList, fault);
    QFETCH(int, entriesBegun);
    QFETCH(int, starts);
    QFETCH(bool, stopLast);
    QFETCH(QByteArray, said);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget(fault));
    VimbrelRun run(rig);
    const QStringList args = batch(rig.writeConfig(), rig.writeSchedule(threeEntries()),
                                   {QStringLiteral("-confirm-prompts")});
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains(said), qPrintable(run.explain()));

    const QStringList commands = rig.commands();
    QCOMPARE(perEntry(commands).size(), entriesBegun);
    QCOMPARE(countOf(commands, QStringLiteral("Start")), starts);
    if (stopLast) {
        QCOMPARE(commands.last(), QStringLiteral("Stop"));
        QCOMPARE(countOf(commands, QStringLiteral("Stop")), 1);
    }
}

void TestRunSchedule::goOnAfterAFailedEntryMeasuresTheNext_data()
{
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("starts");
    QTest::newRow("second start fails") << QStringList{"--fail-start", "2"} << 2 << 3;
    QTest::newRow("first holder move fails") << QStringList{"--fail-holder", "1"} << 1 << 2;
}

void TestRunSchedule::goOnAfterAFailedEntryMeasuresTheNext()
{
    QFETCH(QStringList, fault);
    QFETCH(int, failed);
    QFETCH(int, starts);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget(fault));
    VimbrelRun run(rig);
    const QStringList args =
        batch(rig.writeConfig({QStringLiteral("GO_ON_AFTER_ERROR 1")}),
              rig.writeSchedule(threeEntries()), {QStringLiteral("-confirm-prompts")});
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    // Every entry was begun and the last one measured, but the run did not end well.
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains("The run ended with an error."), qPrintable(run.explain()));
    QVERIFY2(
        run.output.contains(QStringLiteral("entry %1: ended with an error").arg(failed).toUtf8()),
        qPrintable(run.explain()));

    const QStringList commands = rig.commands();
    const QList<QStringList> entries = perEntry(commands);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(countOf(commands, QStringLiteral("Start")), starts);
    QCOMPARE(entries[2].first(), QStringLiteral("SelectAtom 30"));
    QVERIFY(entries[2].contains(QStringLiteral("Start")));
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
    // One "Stop" for the failed entry, one at the end of the run.
    QCOMPARE(countOf(commands, QStringLiteral("Stop")), 2);
    // The entry after a failed one moves, although it is on the same holder and edge.
    const QStringList &after = entries[failed];
    QVERIFY2(after.contains(QStringLiteral("MoveSHolderTo %1").arg(failed == 1 ? 1 : 2)),
             qPrintable(after.join('\n')));
    QCOMPARE(countOf(after, QStringLiteral("SetCurrentEnergy")), 1);
}

void TestRunSchedule::refusedRunEndsWithStatus1_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("missingFile");
    QTest::addColumn<QByteArray>("said");
    const QByteArray invalid = "Some invalid values are in the Schedule.";
    QStringList noHolder = threeEntries();
    noHolder[0] =
        row(QString(), QStringLiteral("CuO A"), QStringLiteral("Cu"), QStringLiteral("CuO_A"));
    QTest::newRow("first entry without holder") << noHolder << false << invalid;
    QStringList noElement = threeEntries();
    noElement[2] =
        row(QStringLiteral("2"), QStringLiteral("ZnO"), QString(), QStringLiteral("ZnO_K"));
    QTest::newRow("last entry without element") << noElement << false << invalid;
    QTest::newRow("schedule file missing")
        << threeEntries() << true << QByteArray("could not be loaded");
}

void TestRunSchedule::refusedRunEndsWithStatus1()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, missingFile);
    QFETCH(QByteArray, said);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    const QString schedule =
        missingFile ? rig.path(QStringLiteral("no-such-schedule.csv")) : rig.writeSchedule(rows);
    VimbrelRun run(rig);
    QVERIFY2(run.start(batch(rig.writeConfig(), schedule,
                             QStringList(QStringLiteral("-confirm-prompts")))),
             E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains(said), qPrintable(run.explain()));
    // Nothing of a run reached the target.
    const QStringList commands = rig.commands();
    QCOMPARE(countOf(commands, QStringLiteral("SetAutoModeEnable")), 0);
    QCOMPARE(perEntry(commands).size(), 0);
    QCOMPARE(countOf(commands, QStringLiteral("Start")), 0);
}

// A K-edge row with one user block in "deg" on `crystal`: start and end angles, 50 points.
static QString userBlockInDeg(const QString &holder, const QString &element, const QString &crystal,
                              const QString &from, const QString &to, const QString &step)
{
    return QStringLiteral("%1,S%1,,,%2_%1,%2,K,N,N,%3,Quick,Trans,User,XAFS,,1,1,deg,%4,50,%6,%5,,")
        .arg(holder, element, crystal, from, to, step);
}

void TestRunSchedule::mixedCrystalAnglesReachTheTargetAsShown_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("energies");
    const QString si111 = QStringLiteral("Si(111)");
    const QString si311 = QStringLiteral("Si(311)");
    // One energy (8.7 keV) at the angle of each entry's own crystal.
    QTest::newRow("one energy, each crystal's angles")
        << QStringList{userBlockInDeg("1", "Cu", si111, "13.1353", "12.4097", "-0.014512"),
                       userBlockInDeg("2", "Cu", si311, "25.7952", "24.2994", "-0.029916"),
                       userBlockInDeg("3", "Cu", si111, "13.1353", "12.4097", "-0.014512")}
        << QStringList{"SetBlock 0 13.1353 12.4097 0 1 50", "SetBlock 0 25.7952 24.2994 0 1 50",
                       "SetBlock 0 13.1353 12.4097 0 1 50"}
        << QStringList{"SetCurrentEnergy 8.7", "SetCurrentEnergy 8.69977", "SetCurrentEnergy 8.7"};
    // The same angles on the other crystal are another energy: the monochromator moves.
    QTest::newRow("one angle, each crystal's energy")
        << QStringList{userBlockInDeg("1", "Ti", si111, "24.5", "22.5", "-0.04"),
                       userBlockInDeg("2", "Zn", si311, "24.5", "22.5", "-0.04"),
                       userBlockInDeg("3", "Ti", si111, "24.5", "22.5", "-0.04")}
        << QStringList{"SetBlock 0 24.5 22.5 0 1 50", "SetBlock 0 24.5 22.5 0 1 50",
                       "SetBlock 0 24.5 22.5 0 1 50"}
        << QStringList{"SetCurrentEnergy 4.76759", "SetCurrentEnergy 9.12905",
                       "SetCurrentEnergy 4.76759"};
}

void TestRunSchedule::mixedCrystalAnglesReachTheTargetAsShown()
{
    // Entries on different crystals, in "deg": each entry's blocks carry the angles its row
    // shows and the monochromator goes to the energy of its own crystal, whichever entry
    // chose a crystal last.
    QFETCH(QStringList, rows);
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, energies);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    VimbrelRun run(rig);
    QVERIFY2(run.start(batch(rig.writeConfig(), rig.writeSchedule(rows),
                             QStringList(QStringLiteral("-confirm-prompts")))),
             E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
    const QList<QStringList> entries = perEntry(rig.commands());
    QCOMPARE(entries.size(), rows.size());
    for (int k = 0; k < entries.size(); ++k) {
        QCOMPARE(entries[k].filter(QRegularExpression(QStringLiteral("^SetBlock \\d"))),
                 QStringList(blocks.at(k)));
        QCOMPARE(entries[k].filter(QStringLiteral("SetCurrentEnergy")),
                 QStringList(energies.at(k)));
    }
}

void TestRunSchedule::unmeasurableEntriesAreRefused_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QByteArray>("blockFile");
    QTest::addColumn<QByteArray>("named");
    QTest::newRow("edge below every crystal")
        << QStringLiteral("2,CuL,,,CuL,Cu,L3,N,N,-,Quick,Trans,Standard,XAFS,,1,1,eV")
        << QByteArray() << QByteArray("No configured crystal reaches the edge energy");
    QTest::newRow("block file of absurd values")
        << QStringLiteral("2,CuF,,,CuF,Cu,K,N,N,-,Quick,Trans,File,XAFS,odd.prm,1,1,eV")
        << QByteArray("N 1\nU 0\nQN 1\nQB 0 8700 2147483647 1e+308\nQB 1 1e+308 0 0\n")
        << QByteArray("odd.prm");
    QTest::newRow("block file missing")
        << QStringLiteral("2,CuF,,,CuF,Cu,K,N,N,-,Quick,Trans,File,XAFS,missing.prm,1,1,eV")
        << QByteArray()
        << QByteArray("The block file [missing.prm] cannot be used: it does not exist.");
    QTest::newRow("measuring time below 0")
        << QStringLiteral(
               "2,CuT,,,CuT,Cu,K,N,N,-,Quick,Trans,User,XAFS,,-300,1,eV,8700,50,10,9200,,")
        << QByteArray() << QByteArray("-300");
    // The target would write "?_K"; a holder is a number.
    QTest::newRow("data file outside Latin-1")
        << QStringLiteral("2,Cu2,,,\u9285_K,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,1,1,eV")
        << QByteArray()
        << QByteArray("The data file name \"\xe9\x8a\x85_K\" has characters outside Latin-1");
    QTest::newRow("holder outside Latin-1")
        << QStringLiteral("\u4e8c,Cu2,,,Cu2,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,1,1,eV")
        << QByteArray() << QByteArray("Entry 2: Holder No. must be specified.");
}

void TestRunSchedule::unmeasurableEntriesAreRefused()
{
    // An entry that would send the target something else than it shows keeps the whole run
    // from starting, and the batch run ends with status 1.
    QFETCH(QString, second);
    QFETCH(QByteArray, blockFile);
    QFETCH(QByteArray, named);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    if (!blockFile.isEmpty()) {
        QFile file(rig.path(QStringLiteral("odd.prm")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(blockFile);
    }
    const QStringList rows{threeEntries().at(0), second};
    VimbrelRun run(rig);
    QVERIFY2(run.start(batch(rig.writeConfig(), rig.writeSchedule(rows),
                             QStringList(QStringLiteral("-confirm-prompts")))),
             E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains("Some invalid values are in the Schedule."),
             qPrintable(run.explain()));
    QVERIFY2(run.output.contains(named), qPrintable(run.explain()));
    const QStringList commands = rig.commands();
    QCOMPARE(countOf(commands, QStringLiteral("SetAutoModeEnable")), 0);
    QCOMPARE(countOf(commands, QStringLiteral("SetBlock")), 0);
    QCOMPARE(countOf(commands, QStringLiteral("Start")), 0);
}

void TestRunSchedule::awayDuringTheRunHolds_data()
{
    QTest::addColumn<QString>("lost");
    QTest::addColumn<bool>("comesBack");
    QTest::newRow("target stays away") << "target" << false;
    QTest::newRow("server stays away") << "server" << false;
    QTest::newRow("target comes back") << "target" << true;
    QTest::newRow("server comes back") << "server" << true;
}

// The run is held while the server or the target is away, the client connects again by
// itself, and only an absence longer than -autorun-timeout ends it, with status 2.
void TestRunSchedule::awayDuringTheRunHolds()
{
    QFETCH(QString, lost);
    QFETCH(bool, comesBack);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    // The target logs in again by itself when the server comes back.
    QVERIFY(rig.startTarget({QStringLiteral("--reconnect")}));
    VimbrelRun run(rig);
    const int timeoutSec = comesBack ? 30 : 3;
    // The server or the target goes while the first entry's prompts wait, so no measurement is
    // under way; the prompts are confirmed once they are back.
    QStringList args = batch(rig.writeConfig({QStringLiteral("TARVO_RECONNECT_SEC 0.2"),
                                              QStringLiteral("TARVO_RECONNECT_MAX_SEC 1")}),
                             rig.writeSchedule(threeEntries()));
    args[args.indexOf(QStringLiteral("-autorun-timeout")) + 1] = QString::number(timeoutSec);
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.waitForOutput("PROMPT: "), qPrintable(run.explain()));
    if (lost == "target") {
        rig.target().kill();
        QVERIFY(rig.waitForTargetEnd());
    } else {
        rig.killServer();
    }
    QVERIFY2(run.waitForOutput("the run is held until the server and the target are back"),
             qPrintable(run.explain()));
    if (!comesBack) {
        QVERIFY2(run.finish(), qPrintable(run.explain()));
        QCOMPARE(run.exitCode(), 2);
        QVERIFY2(run.output.contains("stayed away longer than 3 s"), qPrintable(run.explain()));
        // The run report still has a line for the entry that was being measured.
        const QStringList reports =
            QDir(rig.path(QString())).entryList({QStringLiteral("run-*.csv")}, QDir::Files);
        QCOMPARE(reports.size(), 1);
        const QByteArray report = fileText(rig.path(reports.first()));
        QVERIFY2(report.contains("\nentry,1,CuO A,1,Cu-K,CuO_A,") &&
                     report.contains(",error,The server or the target stayed away"),
                 report.constData());
        return;
    }
    if (lost == "target")
        QVERIFY(rig.startTarget());
    else
        QVERIFY(rig.restartServer());
    QVERIFY2(run.waitForOutput("the server and the target are back; the run goes on"),
             qPrintable(run.explain()));
    // Greeted again once back.
    QVERIFY2(rig.waitForCommand(QStringLiteral("RemoteOn"), 2, RunMs),
             qPrintable(rig.commands().join('\n')));
    run.okOnStdin = true;
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
}

// A log-in the server takes as come too late (as when a long load at start keeps the window
// busy past its limit): the server closes, and the client logs in again by itself. The server
// lets Pelmot's first key lapse by design, so the test does not hang on how fast the load is.
void TestRunSchedule::logInMissedWhileLoadingIsTriedAgain()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer({QStringLiteral("--lapse-login"), QStringLiteral("Pelmot")}));
    QVERIFY(rig.startTarget());
    QStringList rows;
    for (int i = 0; i < 1000; ++i)
        rows << threeEntries();
    VimbrelRun run(rig);
    QStringList args =
        batch(rig.writeConfig({QStringLiteral("TARVO_RECONNECT_SEC 0.2")}), rig.writeSchedule(rows),
              {QStringLiteral("-confirm-prompts"),
               QStringLiteral("-accept-warnings")}); // its rows share data files
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.waitForOutput("Autorun: the target is ready; Start."), qPrintable(run.explain()));
    QVERIFY2(run.output.contains("again in"), qPrintable(run.explain()));
    QVERIFY2(run.output.count("sending key") >= 2, qPrintable(run.explain()));
    // The run goes: the first entry's start reaches the target.
    QVERIFY2(rig.waitForCommand(QStringLiteral("Start"), 1, RunMs),
             qPrintable(rig.commands().join('\n')));
}

void TestRunSchedule::blockFileGoneDuringTheRunEndsTheEntryInError()
{
    // The file is there at Start and goes while the entry before it is measured: the entry
    // ends in error before anything of it moves the instrument, and the run with status 1.
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    const QString blockFile = rig.path(QStringLiteral("zinc.prm"));
    {
        QFile file(blockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("QN 1\nQB 0 9500 50 1\nQB 1 9800 0 0\n");
    }
    // 300 s per point of the standard set: the first entry measures for a few seconds here.
    const QStringList rows{
        row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
            QStringLiteral("CuO_A"), QStringLiteral("Quick"), QStringLiteral("300")),
        QStringLiteral("2,ZnO,,,ZnO_K,Zn,K,N,N,-,Quick,Trans,File,XAFS,%1,1,1,eV").arg(blockFile),
        row(QStringLiteral("3"), QStringLiteral("CuO B"), QStringLiteral("Cu"),
            QStringLiteral("CuO_B"))};
    VimbrelRun run(rig);
    QVERIFY2(run.start(batch(rig.writeConfig(), rig.writeSchedule(rows),
                             QStringList(QStringLiteral("-confirm-prompts")))),
             E2E_VIMBREL);
    QVERIFY2(rig.waitForCommand(QStringLiteral("Start")), qPrintable(run.explain()));
    QVERIFY(QFile::remove(blockFile));
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains(
                 QStringLiteral("Entry 2: the block file [%1] cannot be used: it does not exist.")
                     .arg(blockFile)
                     .toUtf8()),
             qPrintable(run.explain()));
    const QStringList commands = rig.commands();
    // Nothing of entry 2 goes out, not even its edge: its file is found gone as it starts.
    QCOMPARE(perEntry(commands).size(), 1);
    QCOMPARE(countOf(commands, QStringLiteral("Start")), 1);
    const QStringList afterFirst = commands.mid(commands.indexOf(QStringLiteral("Start")) + 1);
    for (const char *head :
         {"SelectAtom", "SetCurrentEnergy", "MoveSHolderTo", "SetBlockNum", "SetBlock", "Start"})
        QCOMPARE(countOf(afterFirst, QLatin1String(head)), 0);
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
}

void TestRunSchedule::sampleIdOutsideLatin1IsNotSent()
{
    // The sample ID stays with the schedule and the run report; the target is sent the data
    // file names as the rows show them, and no "?" in place of a character.
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    const QStringList rows{row(QStringLiteral("1"), QStringLiteral("\u9285\u8a66\u6599"),
                               QStringLiteral("Cu"), QStringLiteral("CuO_A")),
                           row(QStringLiteral("2"), QStringLiteral("Zn\u00e9 \U0001F600"),
                               QStringLiteral("Zn"), QStringLiteral("ZnO_K"))};
    VimbrelRun run(rig);
    // A sample ID outside Latin-1 is a warning: the run goes only when warnings are accepted.
    QVERIFY2(
        run.start(batch(rig.writeConfig(), rig.writeSchedule(rows),
                        {QStringLiteral("-confirm-prompts"), QStringLiteral("-accept-warnings")})),
        E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.output.count("Warning at Start: Entry "), 2);
    const QStringList commands = rig.commands();
    QCOMPARE(commands.filter(QStringLiteral("SetXafsFileName")),
             QStringList({"SetXafsFileName CuO_A", "SetXafsFileName ZnO_K"}));
    QVERIFY2(commands.filter(QStringLiteral("?")).isEmpty(), qPrintable(commands.join('\n')));
}

void TestRunSchedule::unreachableEndsWithStatus2_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::newRow("no server") << false;
    QTest::newRow("server without target") << true;
}

void TestRunSchedule::unreachableEndsWithStatus2()
{
    QFETCH(bool, serverUp);
    Rig rig;
    QVERIFY(rig.valid());
    if (serverUp)
        QVERIFY(rig.startServer());
    const quint16 port = serverUp ? rig.port() : closedPort();
    QVERIFY(port != 0);
    VimbrelRun run(rig);
    const QStringList args{QStringLiteral("-e"),
                           QStringLiteral("-c"),
                           rig.writeConfig({}, port),
                           QStringLiteral("-load"),
                           rig.writeSchedule(threeEntries()),
                           QStringLiteral("-autorun"),
                           QStringLiteral("-autorun-timeout"),
                           QStringLiteral("2")};
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 2);
    QVERIFY(run.output.contains("was not reached within 2 s"));
}

void TestRunSchedule::initialCommandListsReachTheirNodes()
{
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    // Three items: the node, then a command whose inner blanks are kept as they stand (the
    // blanks after the node only separate); and a line with only a node: an empty command.
    const QStringList init{
        QStringLiteral(
            "INIT_CMDS_ON_CONNECTED_TO_TARVO Dorvak.remote SetXafsMeasComment  from   server"),
        QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET Dorvak.remote   SetXafsFileName  init"),
        QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET Dorvak.remote"),
    };
    VimbrelRun run(rig);
    const QStringList args = batch(rig.writeConfig(init), rig.writeSchedule(threeEntries()),
                                   {QStringLiteral("-confirm-prompts")});
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);

    const QStringList commands = rig.commands();
    const qsizetype remoteOn = commands.indexOf(QStringLiteral("RemoteOn"));
    const qsizetype runBegins = commands.indexOf(QStringLiteral("SetAutoModeEnable 0"));
    QVERIFY2(remoteOn >= 0 && runBegins > remoteOn, qPrintable(commands.join('\n')));
    // The server's list goes when the connection is ready, before the target is known.
    QVERIFY2(commands.indexOf(QStringLiteral("SetXafsMeasComment  from   server")) == remoteOn - 1,
             qPrintable(commands.mid(0, runBegins + 1).join(QLatin1String("|\n"))));
    // The target's list follows RemoteOn, in order, before the run's first command.
    QCOMPARE(commands.mid(remoteOn + 1, runBegins - remoteOn - 1),
             QStringList({QStringLiteral("SetXafsFileName  init"), QString()}));
    QCOMPARE(commands.last(), QStringLiteral("Stop"));
}

void TestRunSchedule::helpDocumentsTheBatchOptions()
{
    Rig rig;
    QVERIFY(rig.valid());
    // Also without any display: the help must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    VimbrelRun run(rig);
    const QStringList args{QStringLiteral("-e"), QStringLiteral("-help")};
    QVERIFY2(run.start(args, env), E2E_VIMBREL);
    QVERIFY2(run.finish(StartMs), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
    for (const char *option :
         {"-load FILE", "-autorun ", "-autorun-timeout SEC", "-confirm-prompts", "-accept-warnings",
          "\"ok\"", "exit status 0", "-c FILE", "-e ", "-root DIR"})
        QVERIFY2(run.output.contains(option), option);
}

QTEST_GUILESS_MAIN(TestRunSchedule)
#include "tst_runschedule.moc"
