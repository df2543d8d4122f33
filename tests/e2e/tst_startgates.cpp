// Unattended runs against our stand-in server and target that must not end well, or must not
// start yet: warnings nobody accepted, nothing to measure, a schedule still being loaded; and
// a server that is away or hung while the run waits for it.
#include <QDir>
#include <QTest>

#include <csignal>

#include "runrig.h"
#include "vimbrelrun.h"

using namespace e2e;

class TestStartGates : public QObject
{
    Q_OBJECT
private slots:
    void warningsHoldTheRunUnlessAccepted_data();
    void warningsHoldTheRunUnlessAccepted();
    void nothingToMeasureIsRefused_data();
    void nothingToMeasureIsRefused();
    void startWaitsForTheWholeLoad();
    void reconnectIsTriedBeforeTheLimit();
    void hungServerIsNoticedAndTheRunHolds();
};

void TestStartGates::warningsHoldTheRunUnlessAccepted_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("not accepted") << false;
    QTest::newRow("-accept-warnings") << true;
}

void TestStartGates::warningsHoldTheRunUnlessAccepted()
{
    QFETCH(bool, accept);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    // Two entries writing one file (the letter case aside), and a comment sent as "?".
    const QStringList rows{
        row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
            QStringLiteral("CuO_A")),
        row(QStringLiteral("1"), QStringLiteral("CuO B"), QStringLiteral("Cu"),
            QStringLiteral("cuo_a")),
        QStringLiteral("2,ZnO,Zn \u2603,,ZnO_K,Zn,K,N,N,-,Quick,Trans,Standard,XAFS,,1,4,eV")};
    VimbrelRun run(rig);
    QStringList more{QStringLiteral("-confirm-prompts")};
    if (accept)
        more << QStringLiteral("-accept-warnings");
    QVERIFY2(run.start(autorunArgs(rig.writeConfig(), rig.writeSchedule(rows), more)), E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), accept ? 0 : 1);

    const QByteArray warnings[] = {
        "Warning at Start: Entry 1 (CuO A), File Name: Entry 2 writes the same data file "
        "\"CuO_A\".",
        "Warning at Start: Entry 2 (CuO B), File Name: Entry 1 writes the same data file "
        "\"CuO_A\".",
        "Warning at Start: Entry 3 (ZnO), Sample Description/Comment: The comment \"Zn "
        "\xe2\x98\x83\" "
        "has characters outside Latin-1: the target would receive \"Zn ?\"."};
    // Each warning once in the output and in the log file.
    const QByteArray logFile = onlyFile(rig, QStringLiteral("log-*.dat"));
    for (const QByteArray &w : warnings) {
        QVERIFY2(run.output.count(w) == 1, qPrintable(run.explain()));
        QVERIFY2(logFile.count(w) == 1, logFile.constData());
    }
    const QStringList commands = rig.commands();
    if (!accept) {
        QVERIFY2(run.output.contains("The run was refused: 3 warning(s) of the checked entries "
                                     "were not accepted (start with -accept-warnings to run "
                                     "anyway): Entry 1 (CuO A), File Name: "),
                 qPrintable(run.explain()));
        QVERIFY(!run.output.contains("The run ended well."));
        QCOMPARE(countOf(commands, QStringLiteral("SelectAtom")), 0);
        return;
    }
    QVERIFY2(run.output.contains("3 warning(s) accepted by -accept-warnings: the run starts."),
             qPrintable(run.explain()));
    QCOMPARE(perEntry(commands).size(), 3);
    // The report names each warning before the entries' lines.
    const QByteArray report = onlyFile(rig, QStringLiteral("run-*.csv"));
    QVERIFY2(report.contains("\nwarning,1,CuO A,1,Cu-K,CuO_A,,,,,File Name,Entry 2 writes the "
                             "same data file \"\"CuO_A\"\".") ||
                 report.contains("\nwarning,1,CuO A,1,Cu-K,CuO_A,,,,,File Name,\"Entry 2 writes "
                                 "the same data file \"\"CuO_A\"\".\""),
             report.constData());
    QCOMPARE(report.count("\nwarning,"), 3);
    QVERIFY(report.indexOf("\nwarning,3,ZnO,") < report.indexOf("\nentry,1,"));
}

void TestStartGates::nothingToMeasureIsRefused_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("empty file") << QStringList();
    QTest::newRow("comment lines only") << QStringList{"# nothing yet", "#", "   # indented"};
    QTest::newRow("every entry unchecked") << QStringList{
        QStringLiteral("#Exec unchecked"), row(QStringLiteral("1"), QStringLiteral("CuO A"),
                                               QStringLiteral("Cu"), QStringLiteral("CuO_A"))};
}

void TestStartGates::nothingToMeasureIsRefused()
{
    QFETCH(QStringList, rows);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    VimbrelRun run(rig);
    QVERIFY2(run.start(autorunArgs(rig.writeConfig(), rig.writeSchedule(rows))), E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains("The run was refused: Nothing to measure: "),
             qPrintable(run.explain()));
    QVERIFY(!run.output.contains("The run ended well."));
    QCOMPARE(countOf(rig.commands(), QStringLiteral("SelectAtom")), 0);
}

void TestStartGates::startWaitsForTheWholeLoad()
{
    // A long schedule whose only checked entries are its last two: a Start pressed before the
    // whole file is in would run nothing of it, and end well.
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    QStringList rows;
    for (int k = 1; k <= 3000; ++k)
        rows << QStringLiteral("#Exec unchecked")
             << row(QStringLiteral("1"), QStringLiteral("S%1").arg(k), QStringLiteral("Cu"),
                    QStringLiteral("s%1").arg(k));
    rows << row(QStringLiteral("1"), QStringLiteral("CuO last"), QStringLiteral("Cu"),
                QStringLiteral("CuO_last"))
         << row(QStringLiteral("2"), QStringLiteral("ZnO last"), QStringLiteral("Zn"),
                QStringLiteral("ZnO_last"));
    VimbrelRun run(rig);
    QVERIFY2(run.start(autorunArgs(rig.writeConfig(), rig.writeSchedule(rows),
                                   {QStringLiteral("-confirm-prompts")})),
             E2E_VIMBREL);
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
    const qsizetype loaded = run.output.indexOf("Schedule loaded from");
    const qsizetype started = run.output.indexOf("Autorun: the target is ready; Start.");
    QVERIFY2(loaded >= 0 && started > loaded, qPrintable(run.explain()));
    const QList<QStringList> entries = perEntry(rig.commands());
    QCOMPARE(entries.size(), 2);
    QVERIFY(entries[0].contains(QStringLiteral("SetXafsFileName CuO_last")));
    QVERIFY(entries[1].contains(QStringLiteral("SetXafsFileName ZnO_last")));
}

void TestStartGates::reconnectIsTriedBeforeTheLimit()
{
    // Waits of 2, 4 and 8 s between attempts: after the second, the third would come past the
    // 12 s limit, so it is cut. The server is back before that last attempt, which reaches it.
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget({QStringLiteral("--reconnect")}));
    VimbrelRun run(rig);
    QStringList args = autorunArgs(rig.writeConfig({QStringLiteral("TARVO_RECONNECT_SEC 2"),
                                                    QStringLiteral("TARVO_RECONNECT_MAX_SEC 60")}),
                                   rig.writeSchedule(threeEntries()));
    args[args.indexOf(QStringLiteral("-autorun-timeout")) + 1] = QStringLiteral("12");
    QVERIFY2(run.start(args), E2E_VIMBREL);
    QVERIFY2(run.waitForOutput("PROMPT: "), qPrintable(run.explain()));
    rig.killServer();
    QVERIFY2(run.waitForOutput("before the time allowed for it ends."), qPrintable(run.explain()));
    QVERIFY(rig.restartServer());
    QVERIFY2(run.waitForOutput("the server and the target are back; the run goes on"),
             qPrintable(run.explain()));
    run.okOnStdin = true;
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    QCOMPARE(run.exitCode(), 0);
    // Two attempts at the doubling waits, then the one fitted into the limit.
    QCOMPARE(run.output.count("again in 2 s."), 1);
    QCOMPARE(run.output.count("again in 4 s."), 1);
    QVERIFY(!run.output.contains("again in 8 s."));
}

void TestStartGates::hungServerIsNoticedAndTheRunHolds()
{
    // The server process stops during a measurement, its connections open: the probe finds it
    // not answering, the run holds as for a server away, and goes on once it answers again.
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    const QStringList rows{row(QStringLiteral("1"), QStringLiteral("CuO A"), QStringLiteral("Cu"),
                               QStringLiteral("CuO_A"), QStringLiteral("Quick"),
                               QStringLiteral("300"))};
    VimbrelRun run(rig);
    QVERIFY2(run.start(autorunArgs(rig.writeConfig({QStringLiteral("TARVO_PROBE_SEC 1"),
                                                    QStringLiteral("TARVO_PROBE_TIMEOUT_SEC 1"),
                                                    QStringLiteral("TARVO_RECONNECT_SEC 0.2"),
                                                    QStringLiteral("TARVO_RECONNECT_MAX_SEC 1")}),
                                   rig.writeSchedule(rows), {QStringLiteral("-confirm-prompts")})),
             E2E_VIMBREL);
    QVERIFY2(run.waitForOutput("Snd Pelmot>Dorvak.remote Start\n"), qPrintable(run.explain()));
    rig.signalServer(SIGSTOP);
    QVERIFY2(run.waitForOutput("is not answering: nothing came back within 1 s of a probe"),
             qPrintable(run.explain()));
    QVERIFY2(run.waitForOutput("the run is held until the server and the target are back"),
             qPrintable(run.explain()));
    rig.signalServer(SIGCONT);
    QVERIFY2(run.waitForOutput("the server and the target are back; the run goes on"),
             qPrintable(run.explain()));
    QVERIFY2(run.finish(), qPrintable(run.explain()));
    // Measured again, into a data file of its own: not the entry as its row says, so not 0.
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(run.output.contains("not every entry ended well"), qPrintable(run.explain()));
    // Measured again from its first stage once the server answers.
    QVERIFY2(rig.waitForCommand(QStringLiteral("Start"), 2, RunMs), qPrintable(run.explain()));
}

QTEST_MAIN(TestStartGates)
#include "tst_startgates.moc"
