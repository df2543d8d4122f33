/*
 * Exercises how a ScheduleEdit writes its quick and step block sets to a text file and reads them
 * back. The tables that the entry and the X-ray lookups draw on are loaded once, then the tests
 * build fresh entries, drive their fields as an operator would and look at the written lines, the
 * row from toRow() or the block sets. A round trip goes from one entry through a file in the
 * shared temporary directory into another entry, and setValues() and compareSets() reduce both
 * sides to comparable values. Other tests offer files that must stay unread, junk that must leave
 * the counts in range, and the file dialog, whose mode decides whether a chosen name is read or
 * written.
 */
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "entryfixture.h"
#include "schedule/blockfile.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "tests/filedir.h"
#include "widgets/fileselectdialog.h"
#include "xray/units.h"

#include <sys/stat.h>

class TestBlockFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // Qt Test finds the rows of a slot by its name plus "_data" and runs the slot once for each
    // row, so the two names must change together.
    void completedName_data();
    void completedName();
    void writesTheStepExample();
    void writeIntoMissingDirectoryIsHarmless();
    void failedSaveTellsTheOperator();
    void relativePositionsInOtherUnits_data();
    void relativePositionsInOtherUnits();

    void readsTheQuickExample();
    void withoutQnKeepsQuickCount();
    void roundTripInEv();
    void roundTripInOtherUnits_data();
    void roundTripInOtherUnits();
    void loadingBringsFieldsInLine();
    void writtenFileGivesBackWhatWasSet_data();
    void writtenFileGivesBackWhatWasSet();

    void file9809IsLeftUnread();
    void missingFileChangesNothing();
    void onlyPlainFilesOfBlockFileSizeAreRead_data();
    void onlyPlainFilesOfBlockFileSizeAreRead();
    void junkFilesNeverCorruptTheEntry_data();
    void junkFilesNeverCorruptTheEntry();

    void dialogIsSetUpWhenFirstUsed();
    void selectedFileInSaveModeIsWritten();

private:
    // One directory serves the whole run, so files of earlier tests and rows are still there
    // later; tests either use their own names or write the file anew.
    FileDir m_dir;
};

void TestBlockFile::initTestCase()
{
    // Must come before the first ScheduleEdit and the first atom() lookup, which depend on these
    // tables.
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
}

static QStringList readLines(const QString &path)
{
    // A file that can't be opened gives an empty list, so the caller's comparison fails instead of
    // this helper.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Skipping empty parts drops the one after the final line end, so the size of the list is the
    // number of written lines.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TestBlockFile::completedName_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "MyBlock"
                               << "MyBlock.prm";
    QTest::newRow("prm") << "a.b.prm"
                         << "a.b.prm";
    QTest::newRow("other suffix") << "blocks.txt"
                                  << "blocks.txt";
}

void TestBlockFile::completedName()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    // The static function is checked with the full path, since only the file name may change and
    // the directory must stay.
    QCOMPARE(ScheduleEdit::completedBlockFileName(m_dir.filePath(given)), m_dir.filePath(written));

    // Saving under the bare name must apply the same completion: "MyBlock" has to appear on disk
    // as "MyBlock.prm".
    ScheduleEdit entry;
    entry.saveBlockFile(m_dir.filePath(given));
    QVERIFY(QFile::exists(m_dir.filePath(written)));
}

void TestBlockFile::writesTheStepExample()
{
    ScheduleEdit entry;
    // Scan type 1 is the step scan and 0 the quick scan; the N and B lines of the file follow the
    // type selected here.
    entry.ScanType->setCurrentIndex(1);
    entry.MeasTimes->setText(QStringLiteral("1,1,5,10"));
    const QString path = m_dir.filePath(QStringLiteral("step.prm"));
    entry.saveBlockFile(path);
    const QStringList lines = readLines(path);
    // XAFS step set around the copper K edge.
    const double edge =
        XrayDataBase::instance().atom(QStringLiteral("Cu")).edges.at(0).energy * 1000;
    // Formats a position the way the writer does, to 6 significant digits, so that the expected
    // lines match as text.
    auto at = [edge](double offset) { return Units::sixDigits(edge + offset); };
    // The order of lines is N, U, the B lines of the selected set, then QN with QB lines and SN
    // with SB lines. A block line holds node, position, points and time. Four blocks need five
    // nodes; the last one only marks the end and carries 0 points and time 0. Block 0 runs from
    // -300 to -40 eV with 40 points, which is 6.5 eV a step.
    const QStringList head{QStringLiteral("N 4"),
                           QStringLiteral("U 0"),
                           QStringLiteral("B 0 %1 40 1").arg(at(-300)),
                           QStringLiteral("B 1 %1 300 1").arg(at(-40)),
                           QStringLiteral("B 2 %1 180 5").arg(at(50)),
                           QStringLiteral("B 3 %1 100 10").arg(at(500)),
                           QStringLiteral("B 4 %1 0 0").arg(at(1100)),
                           QStringLiteral("QN 1"),
                           QStringLiteral("QB 0 %1 %2 300")
                               .arg(at(-300))
                               .arg(entry.quickBlocks()->node(0)->pointCount())};
    QCOMPARE(lines.mid(0, head.size()), head);
    // Four quick lines more (the quick set has the count 4 too), SN and five SB lines.
    QCOMPARE(lines.size(), head.size() + 4 + 1 + 5);
    // The head has 9 lines (N, U, five B, QN, QB 0) and four more QB lines fill indexes 9 to 12,
    // so SN stands at 13 and its five SB lines at 14 to 18.
    QCOMPARE(lines.at(13), QStringLiteral("SN 4"));
    QCOMPARE(lines.at(14), QStringLiteral("SB 0 %1 40 1").arg(at(-300)));
    QCOMPARE(lines.last(), QStringLiteral("SB 4 %1 0 0").arg(at(1100)));
}

void TestBlockFile::writeIntoMissingDirectoryIsHarmless()
{
    ScheduleEdit entry;
    const QStringList before = entry.toRow();
    // An expected message that never comes fails the test, so this also proves that the failed
    // open is reported.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't open block-file")));
    entry.saveBlockFile(m_dir.filePath(QStringLiteral("no/such/dir/x.prm")));
    QCOMPARE(entry.toRow(), before);
}

void TestBlockFile::failedSaveTellsTheOperator()
{
    // Same failure as above, but reached through the dialog, where the operator must get a message
    // box and a log entry.
    ScheduleEdit entry;
    entry.BlockDefFile->setText(QStringLiteral("MyBlock.prm"));
    QSignalSpy logs(&entry, &ScheduleEdit::log);
    const QString name = m_dir.filePath(QStringLiteral("no/such/dir/x.prm"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't open block-file")));
    // The name is escaped because it goes into a regular expression, where the dots and other
    // special characters of a path would have a meaning of their own.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write the block file \\[%1\\]: ")
                                             .arg(QRegularExpression::escape(name))));
    // Puts the dialog into save mode first; the signal emitted next stands for the operator
    // choosing a name and is then handled as a save.
    entry.saveBlockDefFile();
    emit entry.blockFileDialog()->fileSelected(name);
    entry.blockFileDialog()->hide();
    QMessageBox *box = entry.blockFileMessageBox();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // The box must not be modal, so the rest of the window stays usable while it is shown.
    QVERIFY(!box->isModal());
    QVERIFY(box->text().startsWith(QStringLiteral("Cannot write the block file [%1]: ").arg(name)));
    // Exactly one log entry is expected, with the text of the box and in red.
    QCOMPARE(logs.size(), 1);
    QCOMPARE(logs.at(0).at(0).toString(), box->text());
    QCOMPARE(logs.at(0).at(1).value<QColor>(), QColor(255, 0, 0));
    QVERIFY(!QFile::exists(name));
    box->hide();
}

void TestBlockFile::relativePositionsInOtherUnits_data()
{
    // Edge-relative positions are taken as typed ones: x above the edge's value in the unit.
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Wavelength falls as energy rises, so the signs turn round: +0.04 lies below the edge in
    // energy and -0.1 above it. The Bragg angle in the next row behaves the same way.
    QTest::newRow("keV") << 1 << "R-0.3"
                         << "R1.1";
    QTest::newRow("A") << 2 << "R0.04"
                       << "R-0.1";
    QTest::newRow("deg") << 3 << "R0.4"
                         << "R-1.2";
}

void TestBlockFile::relativePositionsInOtherUnits()
{
    QFETCH(int, unit);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // The file carries the same texts that the first entry below gets typed in, so both ways of
    // input must end at the same energies.
    const QString path = m_dir.write(QStringLiteral("rel.prm"),
                                     QStringLiteral("U %1\nQN 1\nQB 0 %2 50 300\nQB 1 %3 0 0\n")
                                         .arg(unit)
                                         .arg(start, end)
                                         .toUtf8());
    // This entry gives the reference values. The unit is chosen before the positions are typed,
    // because a text such as "R0.4" is taken in the unit in force.
    ScheduleEdit typed;
    typed.BlockDefType->setCurrentIndex(2);
    typed.BlockUnit->setCurrentIndex(unit);
    typed.quickBlocks()->node(0)->setStartText(start);
    typed.quickBlocks()->node(1)->setStartText(end);
    const double startEV = typed.quickBlocks()->node(0)->nodePosition();
    const double endEV = typed.quickBlocks()->node(1)->nodePosition();
    const double edge = typed.edgeEnergy();
    // Guards the reference itself: a wrong sign or unit would put a node on the wrong side of the
    // edge or far away. In keV, R-0.3 is 300 eV below and R1.1 is 1100 eV above.
    QVERIFY(startEV > edge - 400 && startEV < edge);
    QVERIFY(endEV > edge && endEV < edge + 1500);

    ScheduleEdit entry;
    entry.loadBlockFile(path);
    const OneBlocks *quick = entry.quickBlocks();
    QVERIFY(qAbs(quick->node(0)->nodePosition() - startEV) < 1e-6);
    QVERIFY(qAbs(quick->node(1)->nodePosition() - endEV) < 1e-6);
    // The node must stay edge-relative after loading, not just land on the right energy.
    QVERIFY(quick->node(0)->isRelative());
    QCOMPARE(quick->node(0)->pointCount(), 50);
    QCOMPARE(entry.BlockUnit->currentIndex(), unit);
}

void TestBlockFile::readsTheQuickExample()
{
    const QString path = m_dir.write(QStringLiteral("q2.prm"),
                                     "QN 2\nQB 0 8700 20 1\nQB 1 8900 50 2\nQB 2 9100 0 0\n");
    ScheduleEdit entry;
    entry.readBlockFromNormal(path);
    const OneBlocks *quick = entry.quickBlocks();
    QCOMPARE(quick->count(), 2);
    QCOMPARE(quick->node(0)->nodePosition(), 8700.0);
    QCOMPARE(quick->node(1)->nodePosition(), 8900.0);
    QCOMPARE(quick->node(2)->nodePosition(), 9100.0);
    QCOMPARE(quick->node(0)->pointCount(), 20);
    QCOMPARE(quick->node(1)->pointCount(), 50);
    // The step follows from neighbouring nodes and the point count: (8900 - 8700) / 20 = 10 eV,
    // and (9100 - 8900) / 50 = 4 eV for the next block.
    QCOMPARE(quick->node(0)->stepSize(), 10.0);
    QCOMPARE(quick->node(1)->stepSize(), 4.0);
    QCOMPARE(entry.quickCount(), 2);
    // The time of the end node is kept in the remembered list too, hence the trailing 0 after the
    // times of the two blocks.
    QCOMPARE(entry.quickTimes(), QStringLiteral("1, 2, 0"));
}

void TestBlockFile::withoutQnKeepsQuickCount()
{
    // Without a QN line the count stays at the 1 of a new entry, and nodes 0 and 1 are still
    // filled from the QB lines.
    const QString path = m_dir.write(QStringLiteral("noqn.prm"), "QB 0 8000 10 3\nQB 1 8100 0 0\n");
    ScheduleEdit entry;
    entry.readBlockFromNormal(path);
    QCOMPARE(entry.quickCount(), 1);
    QCOMPARE(entry.quickBlocks()->count(), 1);
    QCOMPARE(entry.quickBlocks()->node(0)->pointCount(), 10);
    QCOMPARE(entry.quickBlocks()->node(1)->nodePosition(), 8100.0);
}

void TestBlockFile::roundTripInEv()
{
    ScheduleEdit source;
    source.ScanType->setCurrentIndex(1);
    source.StdBlockType->setCurrentIndex(2);
    const QString path = m_dir.filePath(QStringLiteral("trip.prm"));
    source.saveBlockFile(path);

    ScheduleEdit target;
    // Another element gives the target another edge, so the positions can only match if they come
    // from the file. The signal is emitted by hand because setText() does not send
    // editingFinished.
    target.TargetElm->setText(QStringLiteral("Fe"));
    emit target.TargetElm->editingFinished();
    target.readBlockFromNormal(path);
    QCOMPARE(target.quickCount(), source.quickCount());
    QCOMPARE(target.stepCount(), source.stepCount());
    for (int k = 0; k <= source.stepBlocks()->count(); ++k) {
        const double saved = source.stepBlocks()->node(k)->nodePosition();
        const double read = target.stepBlocks()->node(k)->nodePosition();
        // Rounding to 6 significant digits changes a value by at most 5 parts in a million, which
        // fits within this bound.
        QVERIFY2(qAbs(read - saved) <= qAbs(saved) * 1e-5, qPrintable(QString::number(k)));
        // The end node starts no block, so its point count is left out of the comparison.
        if (k < source.stepBlocks()->count())
            QCOMPARE(target.stepBlocks()->node(k)->pointCount(),
                     source.stepBlocks()->node(k)->pointCount());
    }
    // Positions come back to 6 significant digits.
    const double end = source.stepBlocks()->node(4)->nodePosition();
    QCOMPARE(target.stepBlocks()->node(4)->nodePosition(), Units::sixDigits(end).toDouble());
}

void TestBlockFile::roundTripInOtherUnits_data()
{
    QTest::addColumn<int>("unit");
    QTest::newRow("keV") << 1;
    QTest::newRow("A") << 2;
    QTest::newRow("deg") << 3;
}

void TestBlockFile::roundTripInOtherUnits()
{
    // Positions are written in the file's unit and must read back as the same energies.
    QFETCH(int, unit);
    ScheduleEdit source;
    source.ScanType->setCurrentIndex(1);
    source.BlockUnit->setCurrentIndex(unit);
    const QString path = m_dir.filePath(QStringLiteral("unit%1.prm").arg(unit));
    source.saveBlockFile(path);
    // The unit index must be in the file, or the reader would take numbers in keV, A or degrees
    // for something else.
    QVERIFY(readLines(path).contains(QStringLiteral("U %1").arg(unit)));

    ScheduleEdit target;
    target.readBlockFromNormal(path);
    QCOMPARE(target.BlockUnit->currentIndex(), unit);
    for (int k = 0; k <= source.stepBlocks()->count(); ++k) {
        const double saved = source.stepBlocks()->node(k)->nodePosition();
        const double read = target.stepBlocks()->node(k)->nodePosition();
        // The bound is in eV and matches the rounding: a position just above 10 keV is written
        // like 10.0794, in steps of 0.1 eV, so it can be off by about half of that.
        QVERIFY2(qAbs(read - saved) < 0.05,
                 qPrintable(QStringLiteral("node %1: %2 vs %3").arg(k).arg(read).arg(saved)));
        if (k < source.stepBlocks()->count())
            QCOMPARE(target.stepBlocks()->node(k)->pointCount(),
                     source.stepBlocks()->node(k)->pointCount());
    }
}

void TestBlockFile::loadingBringsFieldsInLine()
{
    // N 9 agrees with neither QN 2 nor SN 3, which shows that the count field follows the part of
    // the selected scan type and not the N line.
    const QString path =
        m_dir.write(QStringLiteral("fields.prm"),
                    "N 9\nU 1\nQN 2\nQB 0 8.7 20 4\nQB 1 8.9 50 6\nQB 2 9.1 0 0\n"
                    "SN 3\nSB 0 8.0 10 1\nSB 1 8.2 10 2\nSB 2 8.4 10 3\nSB 3 8.6 0 0\n");
    ScheduleEdit entry;
    entry.loadBlockFile(path);
    // Quick scan selected: the fields follow the quick part of the file.
    QCOMPARE(entry.Blocks->value(), 2);
    QCOMPARE(entry.BlockUnit->currentIndex(), 1);
    QCOMPARE(entry.measTime(0), 4.0);
    QCOMPARE(entry.measTime(1), 6.0);
    QCOMPARE(entry.quickBlocks()->count(), 2);
    QCOMPARE(entry.stepBlocks()->count(), 3);
    // A row has 18 fixed fields and three for each node; two blocks have three nodes, which gives
    // 27 fields.
    QCOMPARE(entry.toRow().size(), 18 + 3 * 3);

    // Loading the same text under step scan must fill the fields from the SN and SB lines, while
    // the quick set keeps its two blocks.
    entry.ScanType->setCurrentIndex(1);
    entry.loadBlockFile(path);
    QCOMPARE(entry.Blocks->value(), 3);
    // Unlike the remembered list in quickTimes(), the field shows only the times of the three
    // blocks, without the 0 of the end node.
    QCOMPARE(entry.MeasTimes->text(), QStringLiteral("1, 2, 3"));
    QCOMPARE(entry.stepBlocks()->count(), 3);
    QCOMPARE(entry.quickBlocks()->count(), 2);
}

// What an entry sends and shows of one scan type: count, unit, and per node the position in
// the unit (6 digits, as the target gets it), the point count and the measuring time.
struct SetValues {
    int count = 0;
    int unit = 0;
    // One entry more than points and times, since the end node has a position too.
    QStringList positions;
    QList<int> points;
    QStringList times;
};

// The count comes from the caller rather than from the set, because the number the entry remembers
// is part of what is compared; the set must have at least count + 1 nodes.
static SetValues setValues(const OneBlocks *set, int count, const QString &times)
{
    SetValues v;
    v.count = count;
    v.unit = set->unit();
    for (int k = 0; k <= count; ++k)
        v.positions << Units::sixDigits(set->nodeValue(k));
    for (int k = 0; k < count; ++k) {
        v.points << set->node(k)->pointCount();
        // Times are taken block by block, not as text: "7, 8" may serve ten blocks, while the list
        // read back has an entry for each block line, yet both must give the same time for block
        // k.
        v.times << Units::sixDigits(OneBlocks::measTimeOf(times, k));
    }
    return v;
}

// A failing QCOMPARE marks the test as failed but returns only from this helper, so the calling
// test goes on with its next line.
static void compareSets(const SetValues &got, const SetValues &want)
{
    QCOMPARE(got.count, want.count);
    QCOMPARE(got.unit, want.unit);
    QCOMPARE(got.positions, want.positions);
    QCOMPARE(got.points, want.points);
    QCOMPARE(got.times, want.times);
}

// Gives the selected set `n` blocks typed in eV: node k at `base` + 100 k eV with 10 + k points.
static void typeBlocks(ScheduleEdit &entry, int n, double base, const QString &times)
{
    // The count goes first so that the set has its n + 1 nodes before they are typed into. The set
    // is the one of the selected scan type, so the caller must choose ScanType beforehand. With n
    // = 2 and base 8600 the nodes are 8600, 8700 and 8800, with 10 and 11 points.
    entry.Blocks->setValue(n);
    OneBlocks *set = entry.selectedBlocks();
    for (int k = 0; k <= n; ++k)
        set->node(k)->setStartText(QString::number(base + 100 * k));
    for (int k = 0; k < n; ++k)
        set->node(k)->setPointsText(QString::number(10 + k));
    entry.MeasTimes->setText(times);
}

void TestBlockFile::writtenFileGivesBackWhatWasSet_data()
{
    QTest::addColumn<int>("scanType");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("unit");
    // Gives 2 x 10 x 4 = 80 rows, covering both scan types, the whole range of counts and the four
    // units.
    for (int scanType : {0, 1})
        for (int count = 1; count <= 10; ++count)
            for (int unit = 0; unit < 4; ++unit)
                QTest::addRow("%s %d blocks %s", scanType ? "step" : "quick", count,
                              qPrintable(Units::names().at(unit)))
                    << scanType << count << unit;
}

void TestBlockFile::writtenFileGivesBackWhatWasSet()
{
    // User blocks saved with "Save" and then measured as "File": the file, read back into a new
    // entry or by the engine into the same one, gives every value set, of both scan types.
    QFETCH(int, scanType);
    QFETCH(int, count);
    QFETCH(int, unit);
    const int other = 1 - scanType;
    // Runs from 10 down to 1 as count goes up. The sum 11 is odd, so the two counts are never
    // equal and a mix-up of the two sets shows.
    const int otherCount = 11 - count;
    ScheduleEdit entry;
    entry.BlockDefType->setCurrentIndex(2);
    // The other type is filled first, with its own base and times, and then left; switching back
    // must not disturb it.
    entry.ScanType->setCurrentIndex(other);
    typeBlocks(entry, otherCount, 8200, QStringLiteral("7, 8"));
    entry.ScanType->setCurrentIndex(scanType);
    QStringList times;
    for (int k = 0; k < count; ++k)
        times << QString::number(1.5 * (k + 1));
    typeBlocks(entry, count, 8600, times.join(QStringLiteral(",")));
    // Changed only after typing, because typeBlocks() gives its positions in eV; the expected
    // values below are then taken in the new unit.
    entry.BlockUnit->setCurrentIndex(unit);
    OneBlocks *selected = entry.selectedBlocks();
    OneBlocks *otherSet = scanType ? entry.quickBlocks() : entry.stepBlocks();
    const SetValues want = setValues(selected, count, entry.MeasTimes->text());
    QCOMPARE(want.points.size(), count);
    // The other type's blocks as switching back would show them.
    const SetValues wantOther = setValues(otherSet, otherCount, QStringLiteral("7, 8"));

    const QString path =
        m_dir.filePath(QStringLiteral("set-%1-%2-%3.prm").arg(scanType).arg(count).arg(unit));
    entry.saveBlockFile(path);
    const QStringList lines = readLines(path);
    // QN and SN belong to their scan types whichever is selected, while N repeats the selected
    // count. A step scan of 3 blocks gives N 3, QN 8 and SN 3.
    const QString quickTag =
        scanType ? QStringLiteral("QN %1").arg(otherCount) : QStringLiteral("QN %1").arg(count);
    const QString stepTag =
        scanType ? QStringLiteral("SN %1").arg(count) : QStringLiteral("SN %1").arg(otherCount);
    QCOMPARE(lines.mid(0, 2),
             QStringList({QStringLiteral("N %1").arg(count), QStringLiteral("U %1").arg(unit)}));
    QVERIFY(lines.contains(quickTag));
    QVERIFY(lines.contains(stepTag));
    const QString tag = scanType ? QStringLiteral("SB") : QStringLiteral("QB");
    // The anchor keeps QB and SB lines out of the match; the selected set is written twice, once
    // as B lines and once under its own tag, with the end node each time.
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^B "))).size(), count + 1);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^%1 ").arg(tag))).size(), count + 1);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^%1 ").arg(tag))).first(),
             QStringLiteral("%1 0 %2 10 1.5").arg(tag, want.positions.first()));

    // Measured as "File": the engine loads the file into the entry before it reads the blocks.
    entry.BlockDefType->setCurrentIndex(1);
    entry.BlockDefFile->setText(path);
    entry.loadBlockFile(path);
    compareSets(setValues(entry.selectedBlocks(), entry.Blocks->value(), entry.MeasTimes->text()),
                want);

    // A new entry holds none of the typed values, so whatever matches here came from the file. Its
    // scan type is set before loading, because the visible fields are filled for the selected
    // type.
    ScheduleEdit reader;
    reader.ScanType->setCurrentIndex(scanType);
    reader.BlockDefType->setCurrentIndex(1);
    reader.loadBlockFile(path);
    compareSets(
        setValues(reader.selectedBlocks(), reader.Blocks->value(), reader.MeasTimes->text()), want);
    QCOMPARE(reader.selectedBlocks()->count(), count);
    // The other scan type's remembered count, times and blocks come back too.
    const OneBlocks *readOther = scanType ? reader.quickBlocks() : reader.stepBlocks();
    const int readOtherCount = scanType ? reader.quickCount() : reader.stepCount();
    const QString readOtherTimes = scanType ? reader.quickTimes() : reader.stepTimes();
    compareSets(setValues(readOther, readOtherCount, readOtherTimes), wantOther);
    QCOMPARE(readOther->count(), otherCount);
}

void TestBlockFile::file9809IsLeftUnread()
{
    // The block lines after the header are well formed and would make the quick count 2, so the
    // count of 1 at the end shows that they were not used.
    const QString path =
        m_dir.write(QStringLiteral("meas.dat"),
                    "  9809     LAB-A    STATION-2\nQN 2\nQB 0 1 1 1\nQB 1 2 0 0\n");
    ScheduleEdit entry;
    QVERIFY(ScheduleEdit::isFormat9809(path));
    const QStringList before = entry.toRow();
    entry.blockFileSelected(path);
    QCOMPARE(entry.BlockDefFile->text(), path);
    QStringList after = entry.toRow();
    // Field 14 of the row holds the file name, which selecting does change; putting the old value
    // back lets the rest be compared in one go.
    after[14] = before.at(14);
    QCOMPARE(after, before);
    QCOMPARE(entry.quickCount(), 1);
}

void TestBlockFile::missingFileChangesNothing()
{
    ScheduleEdit entry;
    const QStringList before = entry.toRow();
    // Both ways of loading and an empty name must leave the row and the remembered times as in a
    // new entry.
    entry.loadBlockFile(m_dir.filePath(QStringLiteral("absent.prm")));
    entry.readBlockFromNormal(m_dir.filePath(QStringLiteral("absent.prm")));
    entry.loadBlockFile(QString());
    QCOMPARE(entry.toRow(), before);
    QCOMPARE(entry.quickTimes(), QStringLiteral("300"));
    QVERIFY(!ScheduleEdit::isFormat9809(m_dir.filePath(QStringLiteral("absent.prm"))));
}

void TestBlockFile::onlyPlainFilesOfBlockFileSizeAreRead_data()
{
    // Each name would hold up or exhaust the GUI thread (where the engine has files loaded)
    // if it were opened and read like a block file.
    QTest::addColumn<QString>("name");
    QTest::newRow("directory") << m_dir.path();
    // Opening a pipe for reading waits until someone opens it for writing, so the name has to be
    // turned down before it is opened.
    QTest::newRow("named pipe without writer") << m_dir.filePath(QStringLiteral("pipe.prm"));
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
    QTest::newRow("block file above 1 MiB") << m_dir.filePath(QStringLiteral("huge.prm"));
}

void TestBlockFile::onlyPlainFilesOfBlockFileSizeAreRead()
{
    QFETCH(QString, name);
    // mkfifo() fails on a name that exists, so the pipe is made only once.
    if (name.endsWith(QStringLiteral("pipe.prm")) && !QFileInfo::exists(name))
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    if (name.endsWith(QStringLiteral("huge.prm"))) {
        // A well-formed file that would change the entry, made large by its unknown lines.
        QByteArray content("QN 3\nQB 0 8000 10 7\nQB 1 8100 10 7\nQB 2 8200 10 7\nQB 3 8300 0 0\n");
        const QByteArray filler(1023, 'x');
        // Each filler line is 1024 bytes with its line end. The 64 bytes of block lines plus 1024
        // fillers give 1048640 bytes, just above the limit of 1048576.
        while (content.size() <= 1024 * 1024)
            content += filler + '\n';
        QVERIFY(!m_dir.write(QStringLiteral("huge.prm"), content).isEmpty());
    }
    // Meant for /dev/zero, which not every system has; the other names exist by now.
    if (!QFileInfo::exists(name))
        QSKIP("not on this machine");

    ScheduleEdit entry;
    const QStringList before = entry.toRow();
    QVERIFY(!ScheduleEdit::isFormat9809(name));
    entry.loadBlockFile(name);
    entry.blockFileSelected(name); // chosen with "Sel."
    QCOMPARE(entry.BlockDefFile->text(), name);
    QStringList after = entry.toRow();
    after[14] = before.at(14);
    QCOMPARE(after, before);
    // The huge file would have set 3 blocks with the time 7, so the starting values 1 and "300"
    // show that nothing was taken over.
    QCOMPARE(entry.quickCount(), 1);
    QCOMPARE(entry.quickTimes(), QStringLiteral("300"));
}

void TestBlockFile::junkFilesNeverCorruptTheEntry_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank lines") << QByteArray("\n\n   \n\t\n");
    // The first count does not fit into an int and the second is the largest one, so neither may
    // reach the sets without a limit.
    QTest::newRow("huge counts") << QByteArray("QN 99999999999\nSN 2147483647\nQB 0 1 2 3\n");
    QTest::newRow("negative counts")
        << QByteArray("QN -4\nSN -1\nSB 0 8000 -5 -1\nSB 1 8100 0 0\n");
    QTest::newRow("zero counts") << QByteArray("QN 0\nSN 0\n");
    QTest::newRow("not numbers") << QByteArray("U x\nQN y\nQB a b c d\nQB 1 e f g\nSB\nSB 0\n");
    QTest::newRow("odd unit") << QByteArray("U 77\nQN 1\nQB 0 8000 10 1\nQB 1 8100 0 0\n");
    QTest::newRow("lower-case tags") << QByteArray("qn 3\nqb 0 1 1 1\n");
    QTest::newRow("extreme values") << QByteArray(
        "QN 2\nQB 0 1e308 2147483647 1e308\nQB 1 -1e308 -2147483648 nan\nQB 2 inf 0 0\n");
    // Sends 500 nodes to a set that has at most 10 blocks and therefore 11 nodes.
    QByteArray many("SN 10\n");
    for (int i = 0; i < 500; ++i)
        many += "SB " + QByteArray::number(i) + " " + QByteArray::number(8000 + i * 10) + " 5 1\n";
    QTest::newRow("more nodes than a set has") << many;
    // The length is given because the first byte is zero and would otherwise end the string at
    // once.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe QN \x01\r\n\x80\x81", 12);
}

void TestBlockFile::junkFilesNeverCorruptTheEntry()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.write(QStringLiteral("junk.prm"), content);
    ScheduleEdit entry;
    entry.loadBlockFile(path);
    // Only the invariants are checked, not which parts of the junk were taken: both counts and
    // both sets stay within 1 to 10, the unit within its four values, and the count field, the
    // selected set and the row size agree with each other.
    QVERIFY(entry.quickCount() >= 1 && entry.quickCount() <= 10);
    QVERIFY(entry.stepCount() >= 1 && entry.stepCount() <= 10);
    QVERIFY(entry.quickBlocks()->count() >= 1 && entry.quickBlocks()->count() <= 10);
    QVERIFY(entry.stepBlocks()->count() >= 1 && entry.stepBlocks()->count() <= 10);
    QVERIFY(entry.BlockUnit->currentIndex() >= 0 && entry.BlockUnit->currentIndex() <= 3);
    QCOMPARE(entry.selectedBlocks()->count(), entry.Blocks->value());
    QCOMPARE(entry.toRow().size(), 18 + 3 * (entry.Blocks->value() + 1));
    // What was read can be written again.
    entry.saveBlockFile(m_dir.filePath(QStringLiteral("junk-out.prm")));
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("junk-out.prm"))));
}

void TestBlockFile::dialogIsSetUpWhenFirstUsed()
{
    // Set before the entry and its dialog exist, since the dialog is expected to open in this
    // directory.
    ConfigStore::instance().set(QStringLiteral("-root"), m_dir.path(),
                                QLatin1Char(' ') + m_dir.path());
    ScheduleEdit entry;
    // The dialog is created on first use, so callers must expect a null pointer until then.
    QVERIFY(!entry.blockFileDialog());
    entry.BlockDefFileSelect->click();
    FileSelectDialog *dialog = entry.blockFileDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->nameFilters(),
             (QStringList{QStringLiteral("Block Def (*.prm)"), QStringLiteral("9809 (*.dat)"),
                          QStringLiteral("any (*, *.*)")}));
    // Canonical paths are compared because a temporary directory may be reached through a symbolic
    // link.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(m_dir.path()).canonicalPath());
    QVERIFY(!dialog->isModal());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QVERIFY(!entry.blockFileSaveMode());

    entry.BlockDefFileSave->click();
    // The same dialog serves both buttons; only its mode changes, so each button must set the mode
    // anew.
    QCOMPARE(entry.blockFileDialog(), dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(entry.blockFileSaveMode());
    dialog->hide();
}

void TestBlockFile::selectedFileInSaveModeIsWritten()
{
    ScheduleEdit entry;
    entry.saveBlockDefFile();
    const QString name = m_dir.filePath(QStringLiteral("chosen"));
    // Emitting the signal takes the place of the operator's choice, so no event loop is needed.
    emit entry.blockFileDialog()->fileSelected(name);
    // The field names the file written, with the suffix it was given.
    QCOMPARE(entry.BlockDefFile->text(), name + QStringLiteral(".prm"));
    QVERIFY(QFile::exists(name + QStringLiteral(".prm")));
    entry.blockFileDialog()->hide();

    // Chosen in open mode, the file is read.
    const QString path = m_dir.write(QStringLiteral("open.prm"), "QN 3\n");
    // Switches back from save mode; otherwise the name chosen next would be written over instead
    // of read.
    entry.selectBlockDefFile();
    emit entry.blockFileDialog()->fileSelected(path);
    // A QN line alone is enough to set the remembered count, even with no block lines after it.
    QCOMPARE(entry.quickCount(), 3);
    entry.blockFileDialog()->hide();
}

// The widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestBlockFile)
#include "tst_blockfile.moc"
