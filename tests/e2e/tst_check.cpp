// "vimbrel -check FILE" and "-rehearse" as the operator runs them: the real executable, with no
// display; the rehearsal against the stand-ins it starts itself on 127.0.0.1.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "runrig.h"

using namespace e2e;

namespace
{
// A path a test row names instead of rows of its own.
const QString MissingFile = QStringLiteral("<missing>");
// This marker stands for the rig's own folder: checkReportsTheSchedule turns it into ".", and
// vimbrel runs with that folder as its working directory.
const QString AFolder = QStringLiteral("<folder>");

// The exit code stays -1 when vimbrel did not start, ran out of time or crashed, so such a run can
// match neither 0 nor 1. The text holds standard output first, then a separator and the end of
// standard error.
struct Result {
    int exitCode = -1;
    QString out;
};

// Runs vimbrel to its end without any display: a window or a QApplication could not start.
Result runVimbrel(Rig &rig, const QStringList &args, const QStringList &extraEnv = {})
{
    auto p = childProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, not just the display names: an inherited value such as "offscreen"
    // would let a QApplication start without a display, and the tests would no longer show that
    // none is needed.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QLatin1String(name));
    // Per-user data is looked up under the rig's folder, so the user's own data neither affects
    // the run nor is changed by it.
    env.insert(QStringLiteral("XDG_DATA_HOME"), rig.path(QStringLiteral("data")));
    // Each pair is split at its first "=" only, so a value may itself contain "=".
    // "VIMBREL_REHEARSAL_TARGET_ARGS=--fail-start 2" gives the value "--fail-start 2". These pairs
    // go in last and so win over the settings above.
    for (const QString &pair : extraEnv)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(rig.path(QString()));
    // With files instead of pipes, the output can still be read after the process has been ended
    // by force.
    p->setStandardOutputFile(rig.path(QStringLiteral("vimbrel.out")));
    p->setStandardErrorFile(rig.path(QStringLiteral("vimbrel.err")));
    p->start(QStringLiteral(E2E_VIMBREL), args);
    Result r;
    // The second wait is skipped if the start fails. Both failures end the process and leave
    // exitCode at -1; a crash enters neither branch and leaves it at -1 as well.
    if (!p->waitForStarted(StartMs) || !p->waitForFinished(RunMs * 3)) {
        endProcess(*p);
        // The text is set before the output is appended, so a failing test shows this notice first
        // and then whatever vimbrel had printed.
        r.out = QStringLiteral("<did not run to its end>\n");
    } else if (p->exitStatus() == QProcess::NormalExit) {
        r.exitCode = p->exitCode();
    }
    r.out += QString::fromUtf8(fileText(rig.path(QStringLiteral("vimbrel.out"))));
    // checkReportsTheSchedule cuts the text at "--- stderr:", so this separator and that search
    // must change together. Only the last 2000 bytes of standard error are kept, to keep failure
    // messages readable.
    r.out += QStringLiteral("\n--- stderr:\n") +
             QString::fromUtf8(fileText(rig.path(QStringLiteral("vimbrel.err"))).right(2000));
    return r;
}

// The port the rehearsal's stand-in server listened on, as it says.
quint16 rehearsalPort(const QString &out)
{
    static const QRegularExpression port(QStringLiteral("127\\.0\\.0\\.1 \\(port (\\d+)\\)"));
    return quint16(port.match(out).captured(1).toUInt());
}

// Whether anything still listens on the port of 127.0.0.1.
bool listening(quint16 port)
{
    // A closed port on the local host normally refuses at once, so the 2 s limit matters only when
    // no answer comes. The socket closes when it goes out of scope.
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(2000);
}

// Builds a row of 18 items whose thirteenth is "File" and whose fifteenth is the path of the block
// file. The path is not quoted, so a comma in it would shift the items after it. Both values are
// filled in by one arg() call, so a "%1" inside the first is not replaced again.
QString fileRow(const QString &holder, const QString &blockFile)
{
    return QStringLiteral("%1,ZnO,,,ZnO_K,Zn,K,N,N,-,Quick,Trans,File,XAFS,%2,1,1,eV")
        .arg(holder, blockFile);
}
} // namespace

// Qt Test calls the private slots in the order of their declaration. Each test makes a Rig of its
// own and the class has no fields, so no test depends on what another left behind.
class TestCheck : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the rows by name: the slot with the "_data" suffix feeds the test of the same
    // name, so the two must be renamed together.
    void checkReportsTheSchedule_data();
    void checkReportsTheSchedule();
    void checkConnectsToNothing();
    void rehearsalPrintsTheTimeline_data();
    void rehearsalPrintsTheTimeline();
    void rehearsalOfAFailingEntryEndsWithStatus1();
    void rehearsalOfARefusedScheduleIsNotRun();
    void interruptedRehearsalStopsTheStandIns();
    void rehearsalWithoutStandInsEndsWithStatus2();
    void helpNamesTheOptions();
};

// The texts in "expected" may stand anywhere in the output and in any order; those in "absent" are
// looked for in standard output only.
void TestCheck::checkReportsTheSchedule_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");

    // Entry 2 measures the same element and edge as entry 1 and needs nothing from the operator,
    // so three entries give two operator actions: before entry 1 and at the change from Cu to Zn.
    QTest::newRow("clean")
        << threeEntries() << 0
        << QStringList{"Schedule [schedule.csv]: entries: 3, checked: 3.",
                       "Estimated duration: 4 min;",
                       "+0:00 to +0:01  entry 1 (Cu K): sample \"CuO A\", holder 1, "
                       "data file \"CuO_A\"",
                       "entry 3 (Zn K): sample \"ZnO\", holder 2",
                       "Operator actions ahead: 2",
                       "+0:00  before entry 1 (Cu K): IC gases check (Cu-K)",
                       "before entry 3 (Zn K): IC gases (Cu-K to Zn-K), mirror mode "
                       "(0 to 1)",
                       "Result: no errors, no warnings: the schedule can run.",
                       "Check: exit status 0."}
        << QStringList{", error:", ", warning:", "-accept-warnings"};
    QTest::newRow("errors by line and column")
        << QStringList{row("", "CuO A", "Cu", "CuO_A"), threeEntries().at(1),
                       QStringLiteral("2,ZnO,,,ZnO_K,Zn,Q,N,N,-,Quick,Trans,Standard,XAFS,,1,4,eV")}
        << 1
        << QStringList{"Line 1, entry 1, error: Holder No. must be specified.",
                       "Entry 3, error: Line 3, column 7 (Target Edge): \"Q\" names no edge; "
                       "choose one of K, L1, L2, L3.",
                       "Result: 2 error(s) and 0 warning(s): Start would be refused; the "
                       "schedule cannot run.",
                       "Check: exit status 1."}
        << QStringList{"entry 2, error", "can run."};
    QTest::newRow("warnings")
        << QStringList{row("1", "", "Cu", "same"), QStringLiteral("#Exec unchecked"),
                       row("2", "ZnO", "Zn", "same"), row("3", "ZnO B", "Zn", "same")}
        << 0
        << QStringList{"entries: 3, checked: 2.",
                       "Line 1, entry 1, warning: Sample ID is not specified.",
                       "Line 1, entry 1, warning: Entry 3 writes the same data file \"same\".",
                       "Line 4, entry 3, warning: Entry 1 writes the same data file \"same\".",
                       "Result: 3 warning(s), no errors: the schedule can run. -autorun will "
                       "need -accept-warnings to start it.",
                       "Check: exit status 0."}
        << QStringList{", error:", "entry 2, warning"};
    // A schedule without errors still gives exit status 1 when no entry is checked, and no
    // duration is estimated.
    QTest::newRow("nothing checked")
        << QStringList{QStringLiteral("#Exec unchecked"), row("1", "CuO A", "Cu", "CuO_A")} << 1
        << QStringList{"entries: 1, checked: 0.",
                       "Result: nothing to measure: the schedule has no checked entry.",
                       "Check: exit status 1."}
        << QStringList{"can run", "Estimated duration"};
    // The second line is empty and counts neither as an entry nor as a comment, so one comment is
    // reported for two lines.
    QTest::newRow("only comments")
        << QStringList{QStringLiteral("# holder,sample"), QString()} << 1
        << QStringList{"entries: 0, checked: 0.",
                       "Note: Lines read as comments (first item beginning with \"#\"): 1 "
                       "(lines 1)",
                       "Result: nothing to measure", "Check: exit status 1."}
        << QStringList{"can run"};
    QTest::newRow("missing file") << QStringList{MissingFile} << 1
                                  << QStringList{"The schedule could not be loaded: [",
                                                 "Result: the schedule cannot run.",
                                                 "Check: exit status 1."}
                                  << QStringList{"Estimated"};
    // The expected text begins with "]" because the message puts the path in brackets before the
    // reason.
    QTest::newRow("a folder") << QStringList{AFolder} << 1
                              << QStringList{"]: it is a directory", "Check: exit status 1."}
                              << QStringList{"entries:"};
    // The row holds the same items as a valid one, only with the wrong separator. It fails while
    // loading, so no count of entries is printed.
    QTest::newRow("separated by semicolons")
        << QStringList{QStringLiteral(
               "1;CuO A;;;CuO_A;Cu;K;N;N;-;Quick;Trans;Standard;XAFS;;1;4;eV")}
        << 1 << QStringList{"line 1 has its items separated by semicolons", "Check: exit status 1."}
        << QStringList{"entries:"};
}

void TestCheck::checkReportsTheSchedule()
{
    QFETCH(QStringList, rows);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    Rig rig;
    QVERIFY(rig.valid());
    QString schedule = QStringLiteral("schedule.csv");
    // The two markers never reach writeSchedule. Both replacements are relative and are resolved
    // in the rig's folder, where nothing creates "no-such-schedule.csv".
    if (rows == QStringList{MissingFile})
        schedule = QStringLiteral("no-such-schedule.csv");
    else if (rows == QStringList{AFolder})
        schedule = QStringLiteral(".");
    else
        rig.writeSchedule(rows);
    const Result r = runVimbrel(rig, {QStringLiteral("-e"), QStringLiteral("-c"), rig.writeConfig(),
                                      QStringLiteral("-check"), schedule});
    QVERIFY2(r.exitCode == exitCode, qPrintable(r.out));
    for (const QString &text : expected)
        QVERIFY2(r.out.contains(text),
                 qPrintable(QStringLiteral("[%1] not in:\n%2").arg(text, r.out)));
    // Only the part before the separator is searched, so a message on standard error cannot fail
    // this check.
    for (const QString &text : absent)
        QVERIFY2(!r.out.section(QStringLiteral("--- stderr:"), 0, 0).contains(text),
                 qPrintable(QStringLiteral("[%1] in:\n%2").arg(text, r.out)));
}

// The check reads the configuration that connects at start, and still talks to nobody.
void TestCheck::checkConnectsToNothing()
{
    Rig rig;
    QVERIFY(rig.valid());
    // A real listener on a free port chosen by the system is needed: an attempt to connect would
    // succeed and be seen here, where a closed port would hide it.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const QString config =
        rig.writeConfig({QStringLiteral("CONNECT_TO_TARVO 1")}, server.serverPort());
    const Result r = runVimbrel(rig, {QStringLiteral("-e"), QStringLiteral("-c"), config,
                                      QStringLiteral("-check"), rig.writeSchedule(threeEntries())});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    // The system queues connections to a listening socket even while this test is blocked waiting
    // for vimbrel, so one made during the run would still turn up now.
    QVERIFY(!server.waitForNewConnection(200));
    QVERIFY(!server.hasPendingConnections());
}

void TestCheck::rehearsalPrintsTheTimeline_data()
{
    // The two rows differ only in the option that names the schedule; the same timeline is
    // expected of both.
    QTest::addColumn<bool>("withCheck");
    QTest::newRow("-check FILE -rehearse") << true;
    QTest::newRow("-load FILE -rehearse") << false;
}

void TestCheck::rehearsalPrintsTheTimeline()
{
    QFETCH(bool, withCheck);
    Rig rig;
    QVERIFY(rig.valid());
    const QString schedule = rig.writeSchedule(threeEntries());
    const Result r =
        runVimbrel(rig, {QStringLiteral("-e"), QStringLiteral("-c"), rig.writeConfig(),
                         withCheck ? QStringLiteral("-check") : QStringLiteral("-load"), schedule,
                         QStringLiteral("-rehearse")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    // Prompts and entries in run order, each with its time at real speed.
    const QStringList timeline{
        "  +0:00  operator action before entry 1 (Cu K): IC gases check (Cu-K), mirror mode check "
        "(0), monochromator mode check (0) — 3 prompt(s) raised and confirmed",
        "  +0:00  start of entry 1 (Cu K): sample \"CuO A\", holder 1, data file \"CuO_A\"",
        "  +0:01  end of entry 1 (Cu K) — ended well",
        "  +0:01  start of entry 2 (Cu K): sample \"CuO B\"",
        "  +0:02  end of entry 2 (Cu K) — ended well",
        "  +0:02  operator action before entry 3 (Zn K): IC gases (Cu-K to Zn-K), mirror mode (0 "
        "to 1) — 2 prompt(s) raised and confirmed",
        "  +0:02  start of entry 3 (Zn K)",
        "  +0:03  end of entry 3 (Zn K) — ended well",
        "Rehearsal: the run ended well.",
        "Rehearsal: exit status 0."};
    // The search starts at the timeline because the report of the check, printed before it, has
    // similar lines with times and entries.
    qsizetype at = r.out.indexOf(QStringLiteral("Timeline ("));
    QVERIFY2(at >= 0, qPrintable(r.out));
    // Each line is looked for from the start of the one found before it. A missing line gives -1,
    // and one that occurs only earlier is not found either, so both fail the comparison.
    for (const QString &line : timeline) {
        const qsizetype next = r.out.indexOf(line, at);
        QVERIFY2(next > at,
                 qPrintable(QStringLiteral("[%1] not in order in:\n%2").arg(line, r.out)));
        at = next;
    }
    // The count rules out entries beyond the three expected. The closing "Rehearsal: the run ended
    // well." has no dash before it and is not counted.
    QCOMPARE(r.out.count(QStringLiteral("— ended well")), 3);
    // The stand-ins ended with the rehearsal.
    const quint16 port = rehearsalPort(r.out);
    // Without this check, a port that was not found would be 0, and the test for a closed port
    // would pass without proving anything.
    QVERIFY2(port != 0, qPrintable(r.out));
    QVERIFY(!listening(port));
}

void TestCheck::rehearsalOfAFailingEntryEndsWithStatus1()
{
    Rig rig;
    QVERIFY(rig.valid());
    // The stand-in target refuses to start the second measurement.
    const Result r = runVimbrel(rig,
                                {QStringLiteral("-e"), QStringLiteral("-c"), rig.writeConfig(),
                                 QStringLiteral("-check"), rig.writeSchedule(threeEntries()),
                                 QStringLiteral("-rehearse")},
                                {QStringLiteral("VIMBREL_REHEARSAL_TARGET_ARGS=--fail-start 2")});
    // The schedule itself has no errors, as the first text below confirms, so status 1 comes from
    // the run and not from the check.
    QVERIFY2(r.exitCode == 1, qPrintable(r.out));
    // These texts hold a dash outside ASCII and are therefore decoded as UTF-8. What follows the
    // failed entry must still be listed, marked "not reached"; the order is not tested here.
    for (const char *text :
         {"Result: no errors, no warnings: the schedule can run.",
          "  +0:01  end of entry 1 (Cu K) — ended well",
          "  +0:02  end of entry 2 (Cu K) — ERROR: ", "(the run stops here)",
          "operator action before entry 3 (Zn K): IC gases (Cu-K to Zn-K), mirror mode (0 to 1) — "
          "not reached",
          "  +0:02  entry 3 (Zn K): sample \"ZnO\", holder 2, data file \"ZnO_K\" — not reached",
          "Rehearsal: The run ended with an error.", "Rehearsal: exit status 1."})
        QVERIFY2(r.out.contains(QString::fromUtf8(text)),
                 qPrintable(QStringLiteral("[%1] not in:\n%2").arg(text, r.out)));
    const quint16 port = rehearsalPort(r.out);
    QVERIFY2(port != 0, qPrintable(r.out));
    QVERIFY(!listening(port));
}

void TestCheck::rehearsalOfARefusedScheduleIsNotRun()
{
    Rig rig;
    QVERIFY(rig.valid());
    // Nothing creates this file. Entry 1 is valid, so the refusal must name entry 2 and its line.
    const QString blockFile = rig.path(QStringLiteral("gone.prm"));
    const Result r = runVimbrel(
        rig,
        {QStringLiteral("-e"), QStringLiteral("-c"), rig.writeConfig(), QStringLiteral("-load"),
         rig.writeSchedule({threeEntries().at(0), fileRow(QStringLiteral("2"), blockFile)}),
         QStringLiteral("-rehearse")});
    QVERIFY2(r.exitCode == 1, qPrintable(r.out));
    // The same reason must appear twice: in the report of the check and in the refusal of the
    // rehearsal.
    const QString why =
        QStringLiteral("The block file [%1] cannot be used: it does not exist.").arg(blockFile);
    QVERIFY2(r.out.contains(QStringLiteral("Line 2, entry 2, error: ") + why), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("Rehearsal: not run: Start would be refused: Some "
                                           "invalid values are in the Schedule. Entry 2: ") +
                            why),
             qPrintable(r.out));
    // A timeline would mean that the run had begun in spite of the refusal.
    QVERIFY2(!r.out.contains(QStringLiteral("Timeline")), qPrintable(r.out));
}

void TestCheck::interruptedRehearsalStopsTheStandIns()
{
    Rig rig;
    QVERIFY(rig.valid());
    // A day of measuring: the rehearsal is far from its end when it is interrupted.
    const QString schedule = rig.writeSchedule(
        {row(QStringLiteral("1"), QStringLiteral("Long"), QStringLiteral("Cu"),
             QStringLiteral("long_A"), QStringLiteral("Quick"), QStringLiteral("86400"))});
    // runVimbrel would block until the program ends, so the process is started here, where it can
    // be interrupted.
    auto p = childProcess();
    p->setWorkingDirectory(rig.path(QString()));
    p->setStandardOutputFile(rig.path(QStringLiteral("vimbrel.out")));
    p->setStandardErrorFile(rig.path(QStringLiteral("vimbrel.err")));
    p->start(QStringLiteral(E2E_VIMBREL),
             {QStringLiteral("-e"), QStringLiteral("-c"), rig.writeConfig(),
              QStringLiteral("-load"), schedule, QStringLiteral("-rehearse")});
    // Waiting for this text makes the interruption fall within the rehearsal and not in the
    // program's start-up.
    QVERIFY(waitForFileText(*p, rig.path(QStringLiteral("vimbrel.out")), "Rehearsal: the whole run",
                            RunMs));
    p->terminate(); // as kill does
    QVERIFY(p->waitForFinished(RunMs));
    const QString out = QString::fromUtf8(fileText(rig.path(QStringLiteral("vimbrel.out"))));
    // On Unix terminate() sends SIGTERM, and a process killed by it counts as crashed. A normal
    // exit shows that vimbrel handled the signal and ended by itself.
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    // Status 2 keeps an interrupted rehearsal apart from one whose run failed, which gives 1.
    QVERIFY2(p->exitCode() == 2, qPrintable(out));
    QVERIFY2(out.contains(
                 QStringLiteral("Rehearsal: interrupted; the run and the stand-ins were stopped.")),
             qPrintable(out));
    const quint16 port = rehearsalPort(out);
    QVERIFY2(port != 0, qPrintable(out));
    QVERIFY(!listening(port));
}

void TestCheck::rehearsalWithoutStandInsEndsWithStatus2()
{
    // A copy of the program in a folder of its own finds no stand-ins beside it.
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(QDir().mkpath(rig.path(QStringLiteral("alone"))));
    const QString alone = rig.path(QStringLiteral("alone/vimbrel"));
    QVERIFY(QFile::copy(QStringLiteral(E2E_VIMBREL), alone));
    // runVimbrel always starts the executable named by E2E_VIMBREL, so the copy needs a process of
    // its own. Its output is not sent to a file and is read from the pipe after the end.
    auto p = childProcess();
    p->setWorkingDirectory(rig.path(QString()));
    p->start(alone, {QStringLiteral("-e"), QStringLiteral("-c"), rig.writeConfig(),
                     QStringLiteral("-check"), rig.writeSchedule(threeEntries()),
                     QStringLiteral("-rehearse")});
    QVERIFY(p->waitForFinished(RunMs));
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    QVERIFY2(p->exitCode() == 2, qPrintable(out));
    // The message names the folder with symbolic links resolved, and the temporary folder may be
    // reached through one, so the expected path is resolved too.
    QVERIFY2(
        out.contains(QStringLiteral("Rehearsal: the stand-ins tarvo-server and dorvak-sim "
                                    "were not found beside [%1].")
                         .arg(QFileInfo(rig.path(QStringLiteral("alone"))).canonicalFilePath())),
        qPrintable(out));
}

void TestCheck::helpNamesTheOptions()
{
    Rig rig;
    QVERIFY(rig.valid());
    // No configuration and no schedule are given: the help must come without them.
    const Result r = runVimbrel(rig, {QStringLiteral("-e"), QStringLiteral("-help")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));
    for (const char *text : {"-check FILE", "-rehearse", "-accept-warnings"})
        QVERIFY2(r.out.contains(QLatin1String(text)), qPrintable(r.out));
}

// This main creates a QCoreApplication only, so the test program itself runs without a display
// too.
QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
