// Unattended runs of schedule rows as other programs write them: a text that names nothing
// refuses the run, naming line, column and text; a crystal in another letter case is that
// crystal; a spreadsheet's copy of a schedule sends what the original sends.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "runrig.h"

using namespace e2e;

namespace
{

// One `-autorun` of a schedule, to its end; its output and exit status.
struct Outcome {
    // True only when the process stopped by itself within RunMs and did not crash. It stays false
    // when the program could not be started.
    bool ended = false;
    // Means something only when `ended` is true; -1 marks a program that never started.
    int exitCode = -1;
    QByteArray output;
};

// Blocks until the program exits or RunMs has passed, collecting its standard output on the way.
// Standard error goes to a file in the rig's directory instead, so it never appears in the
// outcome.
Outcome runUnattended(Rig &rig, const QString &schedule)
{
    auto process = childProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program needs no display this way, and the data directory below keeps what it stores
    // there out of the user's own.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), rig.path(QStringLiteral("data")));
    process->setProcessEnvironment(env);
    process->setStandardErrorFile(rig.path(QStringLiteral("vimbrel.err")));
    process->setWorkingDirectory(rig.path(QString()));
    process->start(QStringLiteral(E2E_VIMBREL),
                   {QStringLiteral("-e"), QStringLiteral("-c"), rig.writeConfig(),
                    QStringLiteral("-load"), schedule, QStringLiteral("-autorun"),
                    QStringLiteral("-autorun-timeout"), QStringLiteral("30"),
                    QStringLiteral("-confirm-prompts")});
    Outcome outcome;
    if (!process->waitForStarted(StartMs))
        return outcome;
    QElapsedTimer clock;
    clock.start();
    // No event loop runs here, so the wait inside the loop is what lets QProcess take in output
    // and notice the exit. Slices of 50 ms keep the RunMs limit effective even when the program
    // prints nothing.
    while (process->state() != QProcess::NotRunning && clock.elapsed() < RunMs) {
        process->waitForReadyRead(50);
        outcome.output += process->readAllStandardOutput();
    }
    // Picks up what arrived between the last read in the loop and the exit.
    outcome.output += process->readAllStandardOutput();
    // The state has to be read before endProcess, which could change it. The exit status alone is
    // not enough, as QProcess reports NormalExit for a process that is still running too.
    outcome.ended =
        process->state() == QProcess::NotRunning && process->exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process->exitCode();
    endProcess(*process);
    return outcome;
}

// The commands the target received for one schedule, run on a fresh rig.
QStringList commandsFor(const QString &schedule, int *exitCode)
{
    Rig rig;
    // Returns before `*exitCode` is written, so callers set it to -1 beforehand and their check
    // for 0 then fails.
    if (!rig.valid() || !rig.startServer() || !rig.startTarget())
        return {QStringLiteral("(no rig)")};
    // A crash or a timeout is reported as -1, whatever code the process left.
    const Outcome outcome = runUnattended(rig, schedule);
    *exitCode = outcome.ended ? outcome.exitCode : -1;
    return rig.commands();
}

// A one-entry copper schedule with its columns 7 to 18 as given.
QString copperRow(const QStringList &cells)
{
    // The fixed text fills columns 1 to 6, so the first cell lands in column 7. Cells are joined
    // without quoting and must not contain a comma.
    return QStringLiteral("1,CuO,,,CuO_K,Cu,") + cells.join(u',');
}

// A row the program accepts, from which the tests change single cells. Column c is at index c - 7:
// the crystal, column 10, is at index 3.
const QStringList CopperCells{"K",        "N",    "N", "-", "Quick", "Trans",
                              "Standard", "XAFS", "",  "1", "4",     "eV"};

} // namespace

class TestRowTexts : public QObject
{
    Q_OBJECT
private slots:
    void textThatNamesNothingRefusesTheRun_data();
    void textThatNamesNothingRefusesTheRun();
    void emptyCellsTakeTheirDefaultsSaidOnce();
    void crystalInAnotherCaseIsThatCrystal();
    void spreadsheetCopySendsTheSameCommands();
    void otherSeparatorsRefuseTheLoad_data();
    void otherSeparatorsRefuseTheLoad();
};

// Each row spoils one column and leaves the others valid, so the message can only be about that
// column. Columns count from 1, as in the message.
void TestRowTexts::textThatNamesNothingRefusesTheRun_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("edge KK") << 7 << "KK"
                             << "Target Edge";
    QTest::newRow("dark Yse") << 8 << "Yse"
                              << "M. Dark";
    QTest::newRow("crystal Si(999)") << 10 << "Si(999)"
                                     << "Mono. Cryst.";
    QTest::newRow("scan type Stepp") << 11 << "Stepp"
                                     << "Scan Type";
    QTest::newRow("measurement mode Flou") << 12 << "Flou"
                                           << "Meas. Mode";
    QTest::newRow("block setup Usrr") << 13 << "Usrr"
                                      << "Block Def. Type";
    QTest::newRow("standard type XANE") << 14 << "XANE"
                                        << "Std. Type";
    QTest::newRow("unit meV") << 18 << "meV"
                              << "Unit";
}

void TestRowTexts::textThatNamesNothingRefusesTheRun()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QStringList cells = CopperCells;
    // For column 10 this is cells[3], turning "-" into "Si(999)".
    cells[column - 7] = text;
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    const Outcome outcome = runUnattended(rig, rig.writeSchedule({copperRow(cells)}));
    QVERIFY2(outcome.ended, outcome.output.constData());
    QCOMPARE(outcome.exitCode, 1);
    const QString said =
        QStringLiteral("Line 1, column %1 (%2): \"%3\" names no").arg(column).arg(caption, text);
    QVERIFY2(outcome.output.contains(said.toUtf8()), outcome.output.constData());
    // The refusal has to come before the run touches the target: neither of these commands may
    // have been sent.
    const QStringList commands = rig.commands();
    QCOMPARE(countOf(commands, QStringLiteral("SetAutoModeEnable")), 0);
    QCOMPARE(countOf(commands, QStringLiteral("Start")), 0);
}

void TestRowTexts::emptyCellsTakeTheirDefaultsSaidOnce()
{
    QStringList cells = CopperCells;
    cells[8 - 7] = QString();  // dark: the first choice, none
    cells[10 - 7] = QString(); // crystal: the automatic one
    // Copied after both cells were emptied, so the second row lacks only its crystal. Column 8 is
    // then empty in one row and column 10 in two, which are the counts expected below.
    QStringList second = cells;
    second[8 - 7] = QStringLiteral("N");
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    // The replacement gives the second row its own entry number and file name.
    const Outcome outcome = runUnattended(
        rig, rig.writeSchedule({copperRow(cells),
                                copperRow(second).replace("1,CuO,,,CuO_K,", "2,CuO,,,CuO_K2,")}));
    QVERIFY2(outcome.ended, outcome.output.constData());
    QCOMPARE(outcome.exitCode, 0);
    const QByteArray said = "Empty cells took their defaults: column 8 (M. Dark) \"N\", rows: 1; "
                            "column 10 (Mono. Cryst.) \"-\", the automatic crystal, rows: 2.";
    // One summary for the whole schedule, not one for each row.
    QCOMPARE(outcome.output.count(said), 1);
    const QStringList commands = rig.commands();
    QCOMPARE(perEntry(commands).size(), 2);
    QCOMPARE(countOf(commands, QStringLiteral("MeasDark")), 0);
}

void TestRowTexts::crystalInAnotherCaseIsThatCrystal()
{
    // One user block in "deg" on Si(311) around the copper K edge: the angles are Si(311)'s.
    auto schedule = [](Rig &rig, const QString &crystal) {
        // The block runs from 25.79 to 24.3 degrees: 50 steps of -0.0298 make -1.49. The step is
        // negative because the angle falls as the energy rises.
        return rig.writeSchedule(
            {QStringLiteral("1,S1,,,Cu_1,Cu,K,N,N,%1,Quick,Trans,User,XAFS,,1,1,deg,25.79,50,"
                            "-0.0298,24.3,,")
                 .arg(crystal)});
    };
    // These two only hold the schedule files; commandsFor starts a server and target on a rig of
    // its own for each run.
    Rig named, lower;
    QVERIFY(named.valid() && lower.valid());
    int namedExit = -1;
    int lowerExit = -1;
    const QStringList asNamed = commandsFor(schedule(named, QStringLiteral("Si(311)")), &namedExit);
    const QStringList inLowerCase =
        commandsFor(schedule(lower, QStringLiteral("si311")), &lowerExit);
    QCOMPARE(namedExit, 0);
    QCOMPARE(lowerExit, 0);
    // Without this, two runs that measured nothing would also compare equal.
    QCOMPARE(countOf(asNamed, QStringLiteral("Start")), 1);
    QCOMPARE(inLowerCase, asNamed);
}

void TestRowTexts::spreadsheetCopySendsTheSameCommands()
{
    // The example schedule with entry 3 (the iron foil) unchecked, and the same file as a
    // spreadsheet saves it back.
    int originalExit = -1;
    int copyExit = -1;
    const QStringList original = commandsFor(
        QStringLiteral(VIMBREL_SOURCE_DIR "/tests/files/fixtures/schedule-entry3-unchecked.csv"),
        &originalExit);
    const QStringList copy = commandsFor(
        QStringLiteral(VIMBREL_SOURCE_DIR "/tests/files/fixtures/schedule-spreadsheet.csv"),
        &copyExit);
    QCOMPARE(originalExit, 0);
    QCOMPARE(copyExit, 0);
    // This and the next check show that the unchecked iron entry, atomic number 26, was left out,
    // so the comparison after them is with a correct run.
    QCOMPARE(perEntry(original).size(), 3);
    QCOMPARE(countOf(original, QStringLiteral("SelectAtom 26")), 0);
    QCOMPARE(copy, original);
}

void TestRowTexts::otherSeparatorsRefuseTheLoad_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("semicolons") << QChar(u';') << QByteArray("separated by semicolons");
    QTest::newRow("tabs") << QChar(u'\t') << QByteArray("separated by tabs");
}

void TestRowTexts::otherSeparatorsRefuseTheLoad()
{
    QFETCH(QChar, separator);
    QFETCH(QByteArray, said);
    Rig rig;
    QVERIFY(rig.valid());
    QVERIFY(rig.startServer());
    QVERIFY(rig.startTarget());
    // Every comma of the row is replaced, including those between empty cells, so none is left to
    // split it by.
    const Outcome outcome =
        runUnattended(rig, rig.writeSchedule({copperRow(CopperCells).replace(u',', separator)}));
    QVERIFY2(outcome.ended, outcome.output.constData());
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY2(outcome.output.contains(said), outcome.output.constData());
    // The load fails as a whole, so nothing is measured.
    QCOMPARE(countOf(rig.commands(), QStringLiteral("Start")), 0);
}

QTEST_MAIN(TestRowTexts)
#include "tst_rowtexts.moc"
