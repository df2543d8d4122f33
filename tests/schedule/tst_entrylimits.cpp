// What validation refuses so that it never reaches the instrument: absurd typed blocks and
// block files that hold them.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "entryfixture.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

// Feeds out-of-range values to entry validation and checks the exact error texts and the marked
// fields. Typed values start from one valid user block and change a single field, so the error can
// be traced to that change. Block files are written to a temporary directory and checked twice,
// first as a named file that is not yet loaded and then after loading, when a warning must join
// the error. Rows on the permitted limits check that validation does not refuse too much.
class TestEntryLimits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void absurdUserBlocksAreErrors_data();
    void absurdUserBlocksAreErrors();
    void standardBlocksCheckEveryMeasuringTime();
    void absurdBlockFileIsAnErrorAndLoadsWithAWarning_data();
    void absurdBlockFileIsAnErrorAndLoadsWithAWarning();

private:
    QTemporaryDir m_dir;
};

void TestEntryLimits::initTestCase()
{
    setUpEntryTables();
    // Every block file row writes into this directory, so without it the later failures would be
    // misleading.
    QVERIFY(m_dir.isValid());
}

// A valid copper entry with one user block from 8700 to 9200 eV, 50 points, 300 s.
static void oneUserBlock(ScheduleEdit &entry)
{
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.BlockDefType->setCurrentIndex(2);
    OneBlocks *set = entry.selectedBlocks();
    // Node 0 starts the block and node 1 ends it: 500 eV in 50 points is a step of 10 eV. Each row
    // of absurd values replaces one of these settings.
    set->node(0)->setStartText(QStringLiteral("8700"));
    set->node(1)->setStartText(QStringLiteral("9200"));
    set->node(0)->setPointsText(QStringLiteral("50"));
    entry.MeasTimes->setText(QStringLiteral("300"));
}

void TestEntryLimits::absurdUserBlocksAreErrors_data()
{
    // The field name selects the setter and the widget expected to be marked in the test function.
    // An empty error means that the value must be accepted.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // The first placeholder takes the node number and the second the position as the message
    // prints it, which can differ from the typed text: 1e305 appears as 1e+305 and 1500 as 1500.0.
    const QString reach = QStringLiteral(
        "Block node %1 at %2 eV is outside the reach of crystal Si111 (1977.1 to 113284.4 eV).");
    QTest::newRow("start 1e305 eV") << "start0"
                                    << "1e305" << reach.arg(0).arg("1e+305");
    // An infinite start is reported as 0.0, not as the text that was typed.
    QTest::newRow("start not finite") << "start0"
                                      << "inf" << reach.arg(0).arg("0.0");
    QTest::newRow("end 1e308 eV") << "start1"
                                  << "1e308" << reach.arg(1).arg("1e+308");
    QTest::newRow("start below the crystal") << "start0"
                                             << "1500" << reach.arg(0).arg("1500.0");
    QTest::newRow("negative start") << "start0"
                                    << "-5" << reach.arg(0).arg("-5.0");
    QTest::newRow("0 points") << "points"
                              << "0"
                              << "Block 0 has 0 points; a block has 1 to 100000.";
    QTest::newRow("negative points") << "points"
                                     << "-5"
                                     << "Block 0 has -5 points; a block has 1 to 100000.";
    QTest::newRow("2147483647 points") << "points"
                                       << "2147483647"
                                       << "Block 0 has 2147483647 points; a block has 1 to 100000.";
    // This row and the next one pin the upper limit: 100001 is refused and 100000 accepted. At
    // 100000 points the 500 eV block still has a step of 0.005 eV, so the step check stays quiet
    // too.
    QTest::newRow("100001 points") << "points"
                                   << "100001"
                                   << "Block 0 has 100001 points; a block has 1 to 100000.";
    QTest::newRow("100000 points") << "points"
                                   << "100000"
                                   << "";
    // Moving the end onto the start at 8700 leaves 0 eV for 50 points. The error is about the
    // step, so the test expects the mark on the step field of node 0 and not on the end position.
    QTest::newRow("block of no width") << "start1"
                                       << "8700"
                                       << "Block 0 has a step of 0.";
    QTest::newRow("step typed 0") << "delta"
                                  << "0"
                                  << "Block 0 has a step of 0.";
    const QString time = QStringLiteral(
        "Measuring time \"%1\" of block 0 is not a number of seconds above 0 and up to 86400.");
    QTest::newRow("time 0") << "times"
                            << "0" << time.arg("0");
    QTest::newRow("time negative") << "times"
                                   << "-1" << time.arg("-1");
    QTest::newRow("time 1e308") << "times"
                                << "1e+308" << time.arg("1e+308");
    QTest::newRow("time nan") << "times"
                              << "nan" << time.arg("nan");
    QTest::newRow("time inf") << "times"
                              << "inf" << time.arg("inf");
    QTest::newRow("time not a number") << "times"
                                       << "abc" << time.arg("abc");
    QTest::newRow("time empty") << "times"
                                << "" << time.arg("");
    // The upper limit itself is allowed: one day is 86400 seconds.
    QTest::newRow("time one day") << "times"
                                  << "86400"
                                  << "";
}

void TestEntryLimits::absurdUserBlocksAreErrors()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    ScheduleEdit entry;
    oneUserBlock(entry);
    // The starting entry must be valid, or an error found later might not come from the value
    // under test.
    QVERIFY2(entry.validate(), qPrintable(entry.errors().join('\n')));
    OneBlocks *set = entry.selectedBlocks();
    if (field == QLatin1String("start0"))
        set->node(0)->setStartText(text);
    else if (field == QLatin1String("start1"))
        set->node(1)->setStartText(text);
    else if (field == QLatin1String("points"))
        set->node(0)->setPointsText(text);
    else if (field == QLatin1String("delta"))
        set->node(0)->setDeltaText(text);
    else
        entry.MeasTimes->setText(text);
    // The return value is not used because some rows expect success and others failure; the error
    // list decides below.
    entry.validate();
    // The field that holds the value is marked, or none when the value is sane.
    QLineEdit *marked = field == QLatin1String("start0") ? set->node(0)->StartPos
                        : field == QLatin1String("start1")
                            ? (error.contains(QStringLiteral("step")) ? set->node(0)->Delta
                                                                      : set->node(1)->StartPos)
                        : field == QLatin1String("points") ? set->node(0)->Points
                        : field == QLatin1String("delta")  ? set->node(0)->Delta
                                                           : nullptr;
    // Accepted values need an empty list, so an error of any other kind fails the row as well.
    if (error.isEmpty()) {
        QCOMPARE(entry.errors(), QStringList());
        if (marked)
            QCOMPARE(backgroundOf(marked), QColor());
        return;
    }
    QVERIFY(entry.hasErrors());
    // Looks for the expected message among the errors, since one absurd value may raise more than
    // one.
    QVERIFY2(entry.errors().contains(error), qPrintable(entry.errors().join('\n')));
    // The measuring time rows have no widget to check here, so only their message is tested.
    if (marked)
        QCOMPARE(backgroundOf(marked), ErrorColour);
}

void TestEntryLimits::standardBlocksCheckEveryMeasuringTime()
{
    // The target asks for as many times as its standard set has blocks: every item counts.
    ScheduleEdit entry;
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.ScanType->setCurrentIndex(1);
    entry.MeasTimes->setText(QStringLiteral("1, 2, 3, -4, 5"));
    entry.validate();
    // Blocks count from 0, so the fourth item, -4, belongs to block 3. Comparing the whole list
    // also shows that the other times raise nothing.
    QCOMPARE(entry.errors(), QStringList{"Measuring time \"-4\" of block 3 is not a number of "
                                         "seconds above 0 and up to 86400."});
}

void TestEntryLimits::absurdBlockFileIsAnErrorAndLoadsWithAWarning_data()
{
    // QN gives the number of blocks, and each QB line holds a node number, its position, points
    // and measuring time. One block needs two QB lines, the second giving its end with zeros for
    // points and time.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("huge end, time and points")
        << QByteArray("N 1\nU 0\nQN 1\nQB 0 8700 2147483647 1e+308\nQB 1 1e+308 0 0\n")
        << "Block file bad.prm: Block node 1 at 1e+308 eV is outside the reach of crystal Si111 "
           "(1977.1 to 113284.4 eV).";
    QTest::newRow("negative time") << QByteArray("QN 1\nQB 0 8700 50 -3\nQB 1 9200 0 0\n")
                                   << "Block file bad.prm: Measuring time \"-3\" of block 0 is not "
                                      "a number of seconds above 0 and up to 86400.";
    QTest::newRow("0 points")
        << QByteArray("QN 1\nQB 0 8700 0 300\nQB 1 9200 0 0\n")
        << "Block file bad.prm: Block 0 has 0 points; a block has 1 to 100000.";
    // With U 3 the positions are angles, and -1 matches no energy. The message therefore quotes
    // the text from the file instead of a position in eV.
    QTest::newRow("angle without energy")
        << QByteArray("U 3\nQN 1\nQB 0 -1 50 300\nQB 1 12 0 0\n")
        << "Block file bad.prm: Block node 0, \"-1\", names no energy that crystal Si111 reaches "
           "(1977.1 to 113284.4 eV).";
    // Two blocks need nodes 0, 1 and 2, but the lines stop at node 1, so the second block has no
    // end.
    QTest::newRow("end node missing")
        << QByteArray("QN 2\nQB 0 8700 50 300\nQB 1 9200 50 300\n")
        << "Block file bad.prm: The block file gives no position for node 2.";
}

void TestEntryLimits::absurdBlockFileIsAnErrorAndLoadsWithAWarning()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString path = m_dir.filePath(QStringLiteral("bad.prm"));
    QFile file(path);
    // All rows reuse the name bad.prm, which the expected messages contain; truncating removes
    // what the previous row wrote.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Closing flushes the content to disk before the entry reads the file by its path.
    file.close();

    ScheduleEdit entry;
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.BlockDefType->setCurrentIndex(1);
    entry.BlockDefFile->setText(path);
    // Before the file is loaded (Start checks every entry), and after.
    entry.validate();
    QVERIFY2(entry.errors().contains(error), qPrintable(entry.errors().join('\n')));
    // This has to come before the load that logs the message. It also makes the test fail if the
    // warning is never logged.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(error));
    entry.loadBlockFile(path);
    // Loading must not hide the fault: the same error is expected from the loaded values, without
    // another call to validate here.
    QVERIFY(entry.hasErrors());
    QVERIFY2(entry.errors().contains(error), qPrintable(entry.errors().join('\n')));
    QVERIFY(entry.warnings().contains(
        QStringLiteral("Block file bad.prm was loaded with values that cannot be measured.")));
}

QTEST_MAIN(TestEntryLimits)
#include "tst_entrylimits.moc"
