// The schedule entry as data, without widgets: its row, its reactions to edits, its
// validation, its crystal and its block files.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "entryfixture.h"
#include "schedule/scheduleentry.h"
#include "xray/units.h"

// Qt Test runs the private slots in declaration order and feeds each one that has a _data() twin
// once per row of that table. The tests build their own entries, so what they share is the
// process-wide configured tables, set up in initTestCase(), and the temporary folder. A test that
// replaces the tables has to put them back.
class TestScheduleEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void newEntryState();
    void newEntryFollowsTheTranslation();
    void rowRoundTrips_data();
    void rowRoundTrips();
    void rowIsNormalised_data();
    void rowIsNormalised();
    void cutOffRowIsAnErrorUntilEdited_data();
    void cutOffRowIsAnErrorUntilEdited();
    void copyTakesOverRowFindings();
    void rowTextsThatNameNothing_data();
    void rowTextsThatNameNothing();
    void emptyCellDefaultsAreSummed();

    void scanTypeSwapKeepsEachTypesCountAndTimes();
    void nodeEditsCouple_data();
    void nodeEditsCouple();
    void newTargetMovesBothSets();
    void standardSetAlignsUserBlocks();

    void validationTexts_data();
    void validationTexts();
    void latin1Texts_data();
    void latin1Texts();
    void dataFileNames_data();
    void dataFileNames();
    void userBlockMarks();
    void editFinishedValidatesOnceAfterTheReaction();
    void errorsDescribeTheEntryAfterTheEdit_data();
    void errorsDescribeTheEntryAfterTheEdit();

    void crystalIsPerEntry();
    void crystalErrors_data();
    void crystalErrors();

    void blockFileRoundTrip();
    void blockFileNotRead_data();
    void blockFileNotRead();
    void blockFileCheckedAtValidation();
    void blockFileReadAgainAtEachValidation();

    void oneChangedPerEdit_data();
    void oneChangedPerEdit();
    void listHubHearsWhatTheEntrySays_data();
    void listHubHearsWhatTheEntrySays();
    void entriesOfOneRowAreEditedApart_data();
    void entriesOfOneRowAreEditedApart();
    void withoutConfiguredTables();

private:
    // Holds the block files that the tests write. The folder is shared by the whole run, so file
    // names must differ between tests, and names used as absent ("missing.prm", "absent.prm") must
    // not be written by another test.
    QTemporaryDir m_dir;
};

namespace
{
// The messages are compared as whole strings, so a change of wording in the entry must be made
// here too. HolderError is also the source text that HolderTranslator looks for.
const QString HolderError = QStringLiteral("Holder No. must be specified.");
const QString ElementError = QStringLiteral("Target Element must be specified.");
const QString SampleWarning = QStringLiteral("Sample ID is not specified.");
const QString EdgeWarning = QStringLiteral("Target Edge is not specified.");
const QString FileWarning = QStringLiteral("Data File Nmae is not specified.");

// Splits at each comma without regard to quotes, so a cell in these test rows cannot hold a comma.
// Measuring times for several blocks are therefore written with blanks, as in "2 1 2".
QStringList csv(const QString &line)
{
    return line.split(QLatin1Char(','));
}

// Gives the three texts in the order of the part index that editNode() takes: 0 is the start, 1
// the points, 2 the step.
QStringList nodeTexts(const BlockSet &set, int k)
{
    const BlockNode &n = set.node(k);
    return {n.startText, n.pointsText, n.deltaText};
}

// A step scan of three user blocks with nodes far from a new entry's.
void setThreeUserBlocks(ScheduleEntry &entry)
{
    // The holder number is filled in so that a later validation reports on the blocks alone.
    entry.setText(EntryField::HolderNo, QStringLiteral("2"));
    // The scan type comes first because each type keeps its own block count: setBlocks(3) must
    // reach the step count, which starts at 4. Choice 1 is "Step", and choice 2 of the block setup
    // is "Def. User".
    entry.setChoice(EntryField::ScanType, 1);
    entry.setChoice(EntryField::BlockDefType, 2);
    entry.setBlocks(3);
    // Three blocks need four nodes, since the last one only closes the third block. The starts mix
    // absolute energies with one relative to the edge ("R+2000").
    const QStringList starts{QStringLiteral("8500"), QStringLiteral("8800.5"),
                             QStringLiteral("9100"), QStringLiteral("R+2000")};
    // The starts go in before points and steps because moving a node recomputes the step of the
    // blocks on both sides of it.
    for (int k = 0; k < starts.size(); ++k)
        entry.editNode(k, 0, starts.at(k));
    entry.editNode(0, 1, QStringLiteral("33"));
    entry.editNode(1, 1, QStringLiteral("77"));
    // A typed step is turned into a whole number of points and then adjusted. With the copper edge
    // at 8978.9 eV the block runs from 9100 to 10978.9, and 1878.9 / 7 gives 268 points.
    entry.editNode(2, 2, QStringLiteral("7"));
}
} // namespace

void TestScheduleEntry::initTestCase()
{
    // The choices, crystals and units the tests expect come from these tables. They must exist
    // before the first entry is made, because an entry without them holds no choices.
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
}

// Pins what an entry holds before any row or edit reaches it. Other tests start from this state
// and rely on its copper K edge, its single quick block and its four step blocks.
void TestScheduleEntry::newEntryState()
{
    ScheduleEntry entry;
    QCOMPARE(entry.text(EntryField::SampleId), QStringLiteral("S001"));
    QCOMPARE(entry.text(EntryField::MeasTimes), QStringLiteral("300"));
    QCOMPARE(entry.text(EntryField::TargetCore), QStringLiteral("K"));
    QCOMPARE(entry.blocks(), 1);
    QCOMPARE(entry.choiceText(EntryField::ScanType), QStringLiteral("Quick"));
    QCOMPARE(entry.choiceText(EntryField::MonoCrystal), QStringLiteral("-"));
    QCOMPARE(entry.choiceText(EntryField::BlockUnit), QStringLiteral("eV"));
    QVERIFY(entry.exec());
    // The step follows from range and points: from R-300 to R1100 are 1400 eV, and 1400 / 4666 =
    // 0.300043.
    QCOMPARE(nodeTexts(entry.quickBlocks(), 0), (QStringList{"R-300", "4666", "0.300043"}));
    QCOMPARE(entry.quickBlocks().node(1).startText, QStringLiteral("R1100"));
    QCOMPARE(entry.quickCount(), 1);
    // The step scan has its own count and times while the quick scan is selected; blocks() and the
    // MeasTimes field show the quick ones.
    QCOMPARE(entry.stepCount(), 4);
    QCOMPARE(entry.stepTimes(), QStringLiteral("1,1,1,1"));
    // The step set holds the standard XAFS blocks, kept for a switch to the step scan.
    QCOMPARE(entry.stepBlocks().node(1).pointsText, QStringLiteral("300"));
    // A new entry is already validated: its empty holder number is reported without a call to
    // validate(), and nothing else is.
    QCOMPARE(entry.errors(), QStringList{HolderError});
    QVERIFY(entry.warnings().isEmpty());
    QCOMPARE(entry.mark(EntryField::HolderNo), FieldMark::Error);
    QCOMPARE(entry.mark(EntryField::TargetCore), FieldMark::Neutral);
    QCOMPARE(entry.mark(EntryField::BlockUnit), FieldMark::Neutral);
}

namespace
{
// Renders the holder error only.
class HolderTranslator : public QTranslator
{
public:
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // The null string for other sources makes Qt fall back to the source text, so the
        // remaining messages stay as they are.
        return HolderError == QLatin1String(source) ? QStringLiteral("(holder)") : QString();
    }
    // A translator without loaded data counts as empty, and installTranslator() returns false for
    // an empty one. Without this override the QVERIFY on the installation would fail.
    bool isEmpty() const override { return false; }
};
} // namespace

void TestScheduleEntry::newEntryFollowsTheTranslation()
{
    // New entries are made alike; a translation taken in between shows in the next one's texts.
    QCOMPARE(ScheduleEntry().errors(), QStringList{HolderError});
    // The first entry was made before this translator exists. If its texts were kept and handed to
    // later entries, the next comparison would still see the untranslated message.
    HolderTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCOMPARE(ScheduleEntry().errors(), QStringList{QStringLiteral("(holder)")});
    // The translator must go before the test ends, as other tests compare with the untranslated
    // HolderError.
    QVERIFY(QCoreApplication::removeTranslator(&translator));
    QCOMPARE(ScheduleEntry().errors(), QStringList{HolderError});
}

void TestScheduleEntry::rowRoundTrips_data()
{
    // Each row must already be in the form that toRow() writes, because the test compares it cell
    // by cell. After the 18 fixed columns come three cells per node, and the closing node has two
    // empty ones, hence the two commas at the end.
    QTest::addColumn<QString>("row");
    // As written by the example schedule: standard, quick and user blocks.
    QTest::newRow("step standard")
        << "1,CuO pellet,Cu K edge,Cu foil,CuO_K,Cu,K,N,N,-,Step,Trans,Std.,XAFS,,1,4,eV,"
           "R-300,40,6.5,R-40,300,0.3,R50,180,2.5,R500,100,6,R1100,,";
    // The nodes are consistent, so reading them changes no cell: (7092 - 6912) / 18 = 10, (7132 -
    // 7092) / 80 = 0.5 and (7412 - 7132) / 80 = 3.5.
    QTest::newRow("user blocks")
        << "3,Fe foil,user,,Fefoil_K,Fe,K,N,N,-,Step,Trans,Def. User,XAFS,,2 1 2,3,eV,"
           "6912,18,10,7092,80,0.5,7132,80,3.5,7412,,";
    // The same kind of blocks in keV: 0.18 keV over 18 points is a step of 0.01. The numbers must
    // come back in the row's unit and not in eV.
    QTest::newRow("user blocks in keV")
        << "3,Fe foil,user,,Fefoil_K,Fe,K,N,N,-,Step,Trans,Def. User,XAFS,,2,2,keV,"
           "6.912,18,0.01,7.092,80,0.0005,7.132,,";
    QTest::newRow("quick, crystal chosen")
        << "4,Cu-ZSM-5,dark first,Cu foil,CuZSM5_QK,Cu,K,Y,N,Si111,Quick,Fluo,Std.,XANES,,120,1,eV,"
           "R-300,2666,0.300075,R500,,";
    // An entry that takes its blocks from a file still carries nodes in its row. The test compares
    // cells and row findings and does not look at errors().
    QTest::newRow("file entry") << "5,S,c,,f.dat,Zn,K,-,-,-,Quick,Trans,Def. "
                                   "File,XAFS,blocks.prm,300,1,eV,R-300,4666,0.300043,R1100,,";
}

void TestScheduleEntry::rowRoundTrips()
{
    QFETCH(QString, row);
    ScheduleEntry entry;
    entry.fromRow(csv(row));
    QCOMPARE(entry.toRow(), csv(row));
    // Findings are remarks about the row's text. A row that names everything properly and has all
    // its columns leaves none.
    QVERIFY(entry.rowFindings().isEmpty());
    // A copy made from the row is the same entry again.
    ScheduleEntry copy;
    copy.fromRow(entry.toRow());
    QCOMPARE(copy.toRow(), entry.toRow());
    // Equal rows show the same texts; this also compares the block set behind them.
    QCOMPARE(copy.selectedBlocks(), entry.selectedBlocks());
}

void TestScheduleEntry::rowIsNormalised_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("column"); // 1-based
    QTest::addColumn<QString>("written");
    // Eighteen columns are enough here, since a standard set needs no node columns. Each case
    // changes one cell of this row.
    const QStringList base = csv("1,S,c,,f.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV");
    // Takes the column as it is counted in the file, from 1, and shifts it to the list index.
    auto with = [&base](int column, const QString &text) {
        QStringList row = base;
        row[column - 1] = text;
        return row;
    };
    QTest::newRow("element by number") << with(6, "29") << 6 << "Cu";
    // Element symbols are matched with their letter case, unlike choices, crystals, units and
    // edges below. The cell comes back empty instead of taking copper.
    QTest::newRow("unknown element") << with(6, "cu") << 6 << "";
    QTest::newRow("edge in lower case: the automatic edge") << with(7, "k") << 7 << "K";
    QTest::newRow("choice in lower case") << with(8, "y") << 8 << "Y";
    // A choice can have further tokens besides its shown text; "S" names "Step" just as "F" names
    // "Def. File" in a later table.
    QTest::newRow("choice by another token") << with(11, "S") << 11 << "Step";
    QTest::newRow("unknown choice: the first") << with(9, "maybe") << 9 << "-";
    QTest::newRow("crystal alias") << with(10, "Si(311)") << 10 << "Si311";
    QTest::newRow("crystal in another case") << with(10, "si(311)") << 10 << "Si311";
    QTest::newRow("unit in another case") << with(18, "KEV") << 18 << "keV";
    QTest::newRow("edge in another case") << with(7, "l3") << 7 << "L3";
    // A block count runs from 1 to 10. With 11 in the cell the entry keeps the count it had, the 1
    // of a new quick scan, and does not cut 11 down to 10.
    QTest::newRow("count beyond the maximum kept") << with(17, "11") << 17 << "1";
    // Carriage return and line feed together become one blank, so the text stays on one line of
    // the schedule.
    QTest::newRow("line break in a text") << with(3, "two\r\nlines") << 3 << "two lines";
    // A text is cut at 32767 characters; the 40000 given here lie well beyond that limit.
    QTest::newRow("overlong text cut")
        << with(2, QString(40000, QLatin1Char('x'))) << 2 << QString(32767, QLatin1Char('x'));
}

void TestScheduleEntry::rowIsNormalised()
{
    QFETCH(QStringList, row);
    QFETCH(int, column);
    QFETCH(QString, written);
    ScheduleEntry entry;
    entry.fromRow(row);
    // Only the changed column is compared. Some of these cells also leave findings or errors,
    // which rowTextsThatNameNothing() covers.
    QCOMPARE(entry.toRow().at(column - 1), written);
}

void TestScheduleEntry::cutOffRowIsAnErrorUntilEdited_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("firstMissing"); // EntryField + 1; 0: a node field
    QTest::newRow("five columns") << "5,S9,c,foil,x.dat" << 0
                                  << "The row ends after column 5 (File Name); it needs 18 "
                                     "columns: the values after it are not "
                                     "from the row, complete them."
                                  << int(EntryField::TargetElm) + 1;
    // Two user blocks need 18 + 2 * 3 + 1 = 25 columns: three cells for each block and the start
    // of the closing node. This row stops at column 20, after the points of node 0, so the first
    // missing cell is that node's step.
    QTest::newRow("user blocks without their nodes, from a file")
        << "1,S,c,,f.dat,Fe,K,N,N,-,Step,Trans,Def. User,XAFS,,1,2,eV,6912,18" << 7
        << "Line 7 ends after column 20 (node 0 Points); it needs 25 columns: the values after it "
           "are not from the row, complete them."
        << 0;
}

void TestScheduleEntry::cutOffRowIsAnErrorUntilEdited()
{
    QFETCH(QString, row);
    QFETCH(int, line);
    QFETCH(QString, error);
    QFETCH(int, firstMissing);
    ScheduleEntry entry;
    entry.fromRow(csv(row), line);
    QCOMPARE(entry.rowErrors(), QStringList{error});
    QVERIFY(entry.errors().contains(error));
    // All the missing columns together make one finding, which lists the fields it concerns with
    // the first missing one in front.
    QCOMPARE(entry.rowFindings().size(), 1);
    const EntryRowFinding finding = entry.rowFindings().first();
    if (firstMissing > 0) {
        // The table stores the field number plus 1, so that 0 stays free for the node case.
        const EntryField field = EntryField(firstMissing - 1);
        QCOMPARE(finding.fields.first(), field);
        QCOMPARE(entry.mark(field), FieldMark::Error);
        entry.operatorEdited(EntryField::HolderNo); // a field the finding does not name
        QVERIFY(!entry.rowFindings().isEmpty());
        // Editing one field that the finding names clears the whole finding, together with its
        // error and mark. An edit elsewhere, as just shown, leaves it.
        entry.operatorEdited(field);
    } else {
        const NodeFieldRef ref = finding.nodeFields.first();
        // Part 2 of node 0 in the step set is the step, the cell after column 20. The set is the
        // step set because the row's scan type is "Step".
        QCOMPARE(ref, (NodeFieldRef{BlockSet::StepSet, 0, 2}));
        QCOMPARE(entry.nodeMark(ref), FieldMark::Error);
        entry.operatorEditedNode(ref);
        QCOMPARE(entry.nodeMark(ref), FieldMark::None);
    }
    QVERIFY(entry.rowFindings().isEmpty());
    QVERIFY(!entry.errors().contains(error));
}

void TestScheduleEntry::copyTakesOverRowFindings()
{
    ScheduleEntry original;
    // "parsec" names no unit. The entry reports it and goes on with a unit of its own, which is
    // the one it writes back.
    original.fromRow(csv("1,S,c,,f.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,parsec"));
    QCOMPARE(original.rowErrors().size(), 1);
    ScheduleEntry copy;
    copy.fromRow(original.toRow());
    QVERIFY(copy.rowFindings().isEmpty()); // the row of a copy has every column
    // toRow() writes resolved values, so the remark on the bad cell is lost on the way. It has to
    // be carried over separately, or the copy would present a replaced value as if the row had
    // given it.
    copy.takeRowFindingsOf(original);
    QCOMPARE(copy.rowErrors(), original.rowErrors());
    QCOMPARE(copy.errors(), original.errors());
    QCOMPARE(copy.mark(EntryField::BlockUnit), FieldMark::Error);
}

void TestScheduleEntry::rowTextsThatNameNothing_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("error");           // "" when the row is taken
    QTest::addColumn<QList<int>>("defaulted");    // columns whose empty cell took its default
    QTest::addColumn<QStringList>("choiceTexts"); // columns 7 to 14 as the entry holds them
    // The last marker stands directly behind the block count with no comma. The unit cell brings
    // its own: ",eV" fills column 18, "," leaves it empty, and an empty text drops the column
    // altogether.
    const QString quick = QStringLiteral("1,S,c,,f.dat,Cu,%1,%2,%3,%4,%5,%6,%7,%8,,300,1%9");
    auto row = [&quick](const QStringList &cells) {
        QString r = quick;
        // Each call replaces the lowest marker still present, so the nine cells must be given in
        // column order and a cell must not contain a marker itself.
        for (const QString &c : cells)
            r = r.arg(c);
        return r;
    };
    const QStringList plain{"K", "Y", "N", "-", "Quick", "Trans", "Std.", "XAFS", ",eV"};
    // Columns 7 to 14 become cells 0 to 7 and column 18 becomes cell 8. For column 18 the text
    // must include the leading comma.
    auto with = [&](int column, const QString &text) {
        QStringList cells = plain;
        cells[column == 18 ? 8 : column - 7] = column == 18 ? text : text;
        return row(cells);
    };
    // Without the unit: these are the eight cells that the test cuts out of toRow().
    const QStringList asWritten{"K", "Y", "N", "-", "Quick", "Trans", "Std.", "XAFS"};
    auto taken = [&](int column, const QString &text) {
        QStringList t = asWritten;
        t[column - 7] = text;
        return t;
    };
    // The list of names has eight entries for columns 7 to 14. Column 18 gives index 11, past its
    // end, and so takes the fallback "Unit".
    auto names = [](int column, const QString &text, const QString &what, const QString &list) {
        return QStringLiteral("Line 3, column %1 (%2): \"%3\" names no %4; choose one of %5.")
            .arg(column)
            .arg(QStringList{"Target Edge", "M. Dark", "Tuning", "Mono. Cryst.", "Scan Type",
                             "Meas. Mode", "Block Def. Type", "Std. Type"}
                     .value(column - 7, "Unit"),
                 text, what, list);
    };
    // For the columns where an empty cell is an error, because the entry cannot tell which choice
    // was meant.
    auto empty = [](int column, const QString &name, const QString &list) {
        return QStringLiteral("Line 3, column %1 (%2) is empty, and this column has no default; "
                              "choose one of %3.")
            .arg(column)
            .arg(name, list);
    };
    const QString choice = QStringLiteral("configured choice");
    QTest::newRow("all named") << with(7, "K") << "" << QList<int>() << asWritten;
    // For a row with an error the last column of the table is not compared; it is there to fill
    // the table. What counts is the message and the empty list of defaults, since a misspelt cell
    // is no empty cell.
    QTest::newRow("mode Flou") << with(12, "Flou") << names(12, "Flou", choice, "Trans, Fluo")
                               << QList<int>() << asWritten;
    QTest::newRow("scan type Stepp")
        << with(11, "Stepp") << names(11, "Stepp", choice, "Quick, Step") << QList<int>()
        << asWritten;
    QTest::newRow("block setup Usr")
        << with(13, "Usr") << names(13, "Usr", choice, "Std., Def. File, Def. User") << QList<int>()
        << asWritten;
    QTest::newRow("dark Yse") << with(8, "Yse") << names(8, "Yse", choice, "-, Y, N")
                              << QList<int>() << taken(8, "-");
    QTest::newRow("standard type XANE")
        << with(14, "XANE") << names(14, "XANE", choice, "XAFS, XANES, EXAFS") << QList<int>()
        << asWritten;
    QTest::newRow("unit meV") << with(18, ",meV") << names(18, "meV", "unit", "eV, keV, A, deg")
                              << QList<int>() << asWritten;
    QTest::newRow("edge KK") << with(7, "KK") << names(7, "KK", "edge", "K, L1, L2, L3")
                             << QList<int>() << asWritten;
    QTest::newRow("crystal Si(999)")
        << with(10, "Si(999)") << names(10, "Si(999)", "configured crystal", "-, Si111, Si311")
        << QList<int>() << asWritten;
    QTest::newRow("crystal si311: letter case aside")
        << with(10, "si311") << "" << QList<int>() << taken(10, "Si311");
    // Seven of the cells differ from the configured text in letter case only and are taken without
    // a remark. Of the choice columns only the edge then differs from the plain row.
    QTest::newRow("choice, edge and unit letter case aside")
        << row({"l3", "y", "n", "-", "quick", "trans", "std.", "xafs", ",KEV"}) << ""
        << QList<int>() << taken(7, "L3");
    // Empty cells: a default only where the file format gives one.
    QTest::newRow("empty edge: automatic") << with(7, "") << "" << QList<int>{7} << asWritten;
    QTest::newRow("empty dark") << with(8, "") << "" << QList<int>{8} << taken(8, "-");
    QTest::newRow("empty tuning") << with(9, "") << "" << QList<int>{9} << taken(9, "-");
    QTest::newRow("empty crystal: automatic") << with(10, "") << "" << QList<int>{10} << asWritten;
    QTest::newRow("empty unit") << with(18, ",") << "" << QList<int>{18} << asWritten;
    // This row has 17 columns. A missing unit column at the very end is treated like an empty one
    // and does not count as a row that was cut off.
    QTest::newRow("unit dropped") << with(18, "") << "" << QList<int>{18} << asWritten;
    QTest::newRow("empty mode of a quick scan")
        << with(12, "") << "" << QList<int>{12} << asWritten;
    // The mode has a default for a quick scan only, which measures in transmission. A step scan
    // can use either mode, so an empty cell is an error there.
    QTest::newRow("empty mode of a step scan")
        << row({"K", "Y", "N", "-", "Step", "", "Std.", "XAFS", ",eV"})
        << empty(12, "Meas. Mode", "Trans, Fluo") << QList<int>() << taken(11, "Step");
    QTest::newRow("empty scan type")
        << with(11, "") << empty(11, "Scan Type", "Quick, Step") << QList<int>() << asWritten;
    QTest::newRow("empty block setup")
        << with(13, "") << empty(13, "Block Def. Type", "Std., Def. File, Def. User")
        << QList<int>() << asWritten;
    QTest::newRow("empty standard type of a standard set")
        << with(14, "") << empty(14, "Std. Type", "XAFS, XANES, EXAFS") << QList<int>()
        << asWritten;
    // The standard type matters only to a standard set. A file entry may leave it empty and takes
    // the default "XAFS".
    QTest::newRow("empty standard type of a file entry")
        << row({"K", "Y", "N", "-", "Quick", "Trans", "F", "", ",eV"}) << "" << QList<int>{14}
        << taken(13, "Def. File");
    // Written out in full because the template fixes the count at 1. The empty cell is column 17,
    // behind the measuring time 300.
    QTest::newRow("empty count")
        << QStringLiteral("1,S,c,,f.dat,Cu,K,Y,N,-,Quick,Trans,Std.,XAFS,,300,,eV")
        << "Line 3, column 17 (Blocks): \"\" is no block count from 1 to 10; set the count."
        << QList<int>() << asWritten;
}

void TestScheduleEntry::rowTextsThatNameNothing()
{
    QFETCH(QString, row);
    QFETCH(QString, error);
    QFETCH(QList<int>, defaulted);
    QFETCH(QStringList, choiceTexts);
    ScheduleEntry entry;
    entry.fromRow(csv(row), 3);
    QCOMPARE(entry.rowErrors(), error.isEmpty() ? QStringList() : QStringList{error});
    // When no error is expected, the text is empty, and the check then says that errors() holds no
    // empty message.
    QCOMPARE(entry.errors().contains(error), !error.isEmpty());
    QCOMPARE(entry.rowWarnings(), QStringList());
    QCOMPARE(entry.rowDefaults(), defaulted);
    // Relies on the finding naming the faulty column first.
    if (!error.isEmpty()) // the column the error names is marked
        QCOMPARE(entry.mark(entry.rowFindings().first().fields.first()), FieldMark::Error);
    // Index 6 with length 8 is columns 7 to 14.
    if (error.isEmpty())
        QCOMPARE(entry.toRow().mid(6, 8), choiceTexts);
    else // the operator's choice settles it
        entry.operatorEdited(entry.rowFindings().first().fields.first());
    // Holds in both cases: the row had no error, or the operator's edit of the marked field has
    // just removed it.
    QCOMPARE(entry.rowErrors(), QStringList());
}

void TestScheduleEntry::emptyCellDefaultsAreSummed()
{
    ScheduleEntry a, b, c;
    // Columns 7, 8 and 10 are empty and column 18 is missing, so this entry notes four defaults.
    // The empty columns 4 and 15 are plain texts and are not reported.
    a.fromRow(csv("1,S,c,,f.dat,Cu,,,N,,Quick,Trans,Std.,XAFS,,300,1"), 1);
    // Columns 7, 12 and 18 are empty. Together with the entry above this makes two rows for
    // columns 7 and 18 and one each for 8, 10 and 12.
    b.fromRow(csv("2,S,c,,f.dat,Zn,,Y,N,-,Quick,,Std.,XAFS,,300,1,"), 2);
    c.fromRow(csv("3,S,c,,f.dat,Fe,K,Y,N,-,Quick,Trans,Std.,XAFS,,300,1,eV"), 3);
    // An entry without defaults adds nothing, and with nothing to report the text is empty, not a
    // sentence without columns.
    QCOMPARE(ScheduleEntry::rowDefaultsText({&c}), QString());
    QCOMPARE(ScheduleEntry::rowDefaultsText({&a, &b, &c}),
             QStringLiteral("Empty cells took their defaults: column 7 (Target Edge) the "
                            "automatic edge, rows: 2; column 8 (M. Dark) \"-\", rows: 1; column 10 "
                            "(Mono. Cryst.) \"-\", the automatic crystal, rows: 1; column 12 "
                            "(Meas. Mode) \"Trans\", rows: 1; column 18 (Unit) \"eV\", rows: 2."));
}

void TestScheduleEntry::scanTypeSwapKeepsEachTypesCountAndTimes()
{
    ScheduleEntry entry;
    // The first switch shows the step scan's own values, four blocks with times "1,1,1,1", not the
    // quick scan's 1 and "300".
    entry.setChoice(EntryField::ScanType, 1);
    QCOMPARE(entry.blocks(), 4);
    QCOMPARE(entry.text(EntryField::MeasTimes), QStringLiteral("1,1,1,1"));
    QCOMPARE(entry.quickTimes(), QStringLiteral("300"));
    // The mode, count and times are changed while the step scan is selected, so they must end up
    // with that type and must not reach the quick scan.
    entry.setChoice(EntryField::MeasMode, 1);
    entry.setBlocks(3);
    entry.setText(EntryField::MeasTimes, QStringLiteral("2,2,2"));
    entry.setChoice(EntryField::ScanType, 0);
    QCOMPARE(entry.blocks(), 1);
    QCOMPARE(entry.text(EntryField::MeasTimes), QStringLiteral("300"));
    QCOMPARE(entry.choice(EntryField::MeasMode), 0); // the quick scan measures in transmission
    QCOMPARE(entry.stepCount(), 3);
    QCOMPARE(entry.stepTimes(), QStringLiteral("2,2,2"));
    // Going back must bring the edited step values, 3 and "2,2,2", and not the initial four
    // blocks.
    entry.setChoice(EntryField::ScanType, 1);
    QCOMPARE(entry.blocks(), 3);
    QCOMPARE(entry.text(EntryField::MeasTimes), QStringLiteral("2,2,2"));
    QCOMPARE(entry.stepBlocks().count(), 3);
    QCOMPARE(entry.quickCount(), 1);
}

void TestScheduleEntry::nodeEditsCouple_data()
{
    // On user step blocks around the copper K edge (the XAFS set, unit eV).
    QTest::addColumn<int>("node");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("block0");
    QTest::addColumn<QStringList>("block1");
    // Block 0 runs from R-300 to R-40, which is 260 eV: 260 / 26 = 10. Block 1 is not touched.
    QTest::newRow("points recompute the step")
        << 0 << 1 << "26" << QStringList{"R-300", "26", "10"} << QStringList{"R-40", "300", "0.3"};
    // 260 / 7 = 37.14 is rounded to 37 points, and the step becomes 260 / 37 = 7.02703, so that
    // whole steps fill the block exactly.
    QTest::newRow("a step recomputes points, then the step")
        << 0 << 2 << "7" << QStringList{"R-300", "37", "7.02703"}
        << QStringList{"R-40", "300", "0.3"};
    // Node 1 ends block 0 and begins block 1. The points stay and both steps follow: 200 / 40 = 5
    // and 150 / 300 = 0.5.
    QTest::newRow("a start moves both blocks at the node")
        << 1 << 0 << "R-100" << QStringList{"R-300", "40", "5"}
        << QStringList{"R-100", "300", "0.5"};
    // With 0 points there is no step to compute, so the old 6.5 stays. The count is reported later
    // by the validation.
    QTest::newRow("0 points change nothing else")
        << 0 << 1 << "0" << QStringList{"R-300", "0", "6.5"} << QStringList{"R-40", "300", "0.3"};
}

void TestScheduleEntry::nodeEditsCouple()
{
    QFETCH(int, node);
    QFETCH(int, part);
    QFETCH(QString, typed);
    ScheduleEntry entry;
    entry.setChoice(EntryField::ScanType, 1);
    // Nodes are edited as user blocks. The entry still holds the standard XAFS set, which gives
    // the starting values of this table.
    entry.setChoice(EntryField::BlockDefType, 2);
    entry.editNode(node, part, typed);
    QFETCH(QStringList, block0);
    QFETCH(QStringList, block1);
    QCOMPARE(nodeTexts(entry.stepBlocks(), 0), block0);
    QCOMPARE(nodeTexts(entry.stepBlocks(), 1), block1);
    // Only the selected set is edited.
    QCOMPARE(nodeTexts(entry.quickBlocks(), 0), (QStringList{"R-300", "4666", "0.300043"}));
}

void TestScheduleEntry::newTargetMovesBothSets()
{
    ScheduleEntry entry;
    // Positions are compared as absolute energies. The relative texts would not show the move,
    // since they read the same before and after.
    entry.toAbs();
    const double quick = entry.quickBlocks().node(0).position;
    const double step = entry.stepBlocks().node(2).position;
    entry.setText(EntryField::TargetElm, QStringLiteral("Fe"));
    QCOMPARE(entry.quickBlocks().node(0).position, quick); // typing alone moves nothing
    // setText() stands for typing and finishText() for leaving the field; the blocks follow the
    // new element only on the second.
    entry.finishText(EntryField::TargetElm);
    const XrayDataBase &db = XrayDataBase::instance();
    // The table holds edge energies in keV and the positions are in eV, hence the factor 1000.
    // Index 0 is the K edge here, as the comparison with edgeEnergy() confirms.
    const double shift = (db.atom(QStringLiteral("Fe")).edges.at(0).energy -
                          db.atom(QStringLiteral("Cu")).edges.at(0).energy) *
                         1000;
    // The set not in use must move as well, or a later switch of the scan type would show blocks
    // around the old edge. The tolerance allows for rounding in the sum.
    QVERIFY(qAbs(entry.quickBlocks().node(0).position - (quick + shift)) < 1e-6);
    QVERIFY(qAbs(entry.stepBlocks().node(2).position - (step + shift)) < 1e-6);
    QCOMPARE(entry.edgeEnergy(), db.atom(QStringLiteral("Fe")).edges.at(0).energy * 1000);
    entry.toRel();
    // Relative to the new edge the start is unchanged, so the set moved as a whole.
    QCOMPARE(entry.quickBlocks().node(0).startText, QStringLiteral("R-300"));
}

void TestScheduleEntry::standardSetAlignsUserBlocks()
{
    // User blocks go out as many as Blocks says: a standard set taken as their start sets it.
    ScheduleEntry entry;
    entry.setChoice(EntryField::ScanType, 1);
    entry.setChoice(EntryField::BlockDefType, 2);
    entry.setChoice(EntryField::StdBlockType, 1); // XANES: three step blocks
    QCOMPARE(entry.blocks(), 3);
    // Three blocks have four nodes of three cells each: 18 + 12 = 30 columns. If the count had
    // stayed at 4, the row would not match the three blocks of the set.
    QCOMPARE(entry.toRow().size(), 18 + 3 * 4);
    entry.setChoice(EntryField::BlockDefType, 0);
    entry.setChoice(EntryField::StdBlockType, 2);
    QCOMPARE(entry.blocks(), 3); // a standard entry keeps its field
}

void TestScheduleEntry::validationTexts_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("dataFile");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("edgeAfter");
    const QStringList none;
    QTest::newRow("all good") << "12"
                              << "S1"
                              << "Cu"
                              << "K"
                              << "a.dat" << none << none << "K";
    QTest::newRow("holder 0") << "0"
                              << "S1"
                              << "Cu"
                              << "K"
                              << "a.dat" << QStringList{HolderError} << none << "K";
    QTest::newRow("holder abc") << "abc"
                                << "S1"
                                << "Cu"
                                << "K"
                                << "a.dat" << QStringList{HolderError} << none << "K";
    QTest::newRow("sample blanks") << "1"
                                   << "  "
                                   << "Cu"
                                   << "K"
                                   << "a.dat" << none << QStringList{SampleWarning} << "K";
    // The atomic number is accepted in the field as it is in a row.
    QTest::newRow("element 29") << "1"
                                << "S1"
                                << "29"
                                << "K"
                                << "a.dat" << none << none << "K";
    QTest::newRow("element cu") << "1"
                                << "S1"
                                << "cu"
                                << "K"
                                << "a.dat" << QStringList{ElementError} << none << "K";
    // An edge text that names none is only a warning, because the validation can put in the
    // automatic edge itself. The last column shows the repaired text.
    QTest::newRow("edge 3: fixed up") << "1"
                                      << "S1"
                                      << "Cu"
                                      << "3"
                                      << "a.dat" << none << QStringList{EdgeWarning} << "K";
    QTest::newRow("Pb L3") << "1"
                           << "S1"
                           << "Pb"
                           << "L3"
                           << "a.dat" << none << none << "L3";
    // 931.1 eV lies below 4000 eV, where the range of the lowest configured crystal begins. The
    // message lists each crystal with its range.
    QTest::newRow("no crystal for Cu L3")
        << "1"
        << "S1"
        << "Cu"
        << "L3"
        << "a.dat"
        << QStringList{QStringLiteral(
               "No configured crystal reaches the edge energy 931.1 eV (the crystals: "
               "Si111 4000.0 to 14000.0 eV, Si311 14000.0 to 30000.0 eV).")}
        << none << "L3";
    // Also fixes the order in which messages appear: holder before element, and sample before edge
    // before file name. In the field a lower case "k" names no edge, although a row takes "l3".
    QTest::newRow("everything wrong")
        << "x"
        << ""
        << "Xx"
        << "k"
        << "" << QStringList{HolderError, ElementError}
        << QStringList{SampleWarning, EdgeWarning, FileWarning} << "K";
}

void TestScheduleEntry::validationTexts()
{
    QFETCH(QString, holder);
    QFETCH(QString, sample);
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(QString, dataFile);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);
    QFETCH(QString, edgeAfter);
    ScheduleEntry entry;
    // The texts are set without finishText(), so no reaction runs in between and validate() meets
    // them as typed.
    entry.setText(EntryField::HolderNo, holder);
    entry.setText(EntryField::SampleId, sample);
    entry.setText(EntryField::TargetElm, element);
    entry.setText(EntryField::TargetCore, edge);
    entry.setText(EntryField::DataFile, dataFile);
    // Connected after the texts are in place, so that the count covers the call of validate()
    // alone.
    QSignalSpy validated(&entry, &ScheduleEntry::validated);
    // The result is true only with neither errors nor warnings. A repaired edge still gives false
    // in the run that repaired it.
    QCOMPARE(entry.validate(), errors.isEmpty() && warnings.isEmpty());
    QCOMPARE(validated.count(), 1);
    QCOMPARE(entry.errors(), errors);
    QCOMPARE(entry.warnings(), warnings);
    QCOMPARE(entry.text(EntryField::TargetCore), edgeAfter);
    QCOMPARE(entry.mark(EntryField::HolderNo),
             errors.contains(HolderError) ? FieldMark::Error : FieldMark::Neutral);
    QCOMPARE(entry.mark(EntryField::TargetElm),
             errors.contains(ElementError) ? FieldMark::Error : FieldMark::Neutral);
    QCOMPARE(entry.mark(EntryField::TargetCore),
             warnings.contains(EdgeWarning) ? FieldMark::Warning : FieldMark::Neutral);
    QCOMPARE(entry.mark(EntryField::MonoCrystal), errors.filter(QStringLiteral("crystal")).isEmpty()
                                                      ? FieldMark::Neutral
                                                      : FieldMark::Error);
    // The edge was repaired: the next run no longer warns about it.
    entry.validate();
    QVERIFY(!entry.warnings().contains(EdgeWarning));
}

void TestScheduleEntry::latin1Texts_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("message");
    // U+2460 lies outside Latin-1, whose last character is U+00FF, and is replaced by "?". For the
    // sample ID and the comment this is a warning; for the data file it is an error, as the file
    // would get another name.
    QTest::newRow("sample ID")
        << int(EntryField::SampleId) << false
        << "The sample ID \"1\u2460\" has characters outside Latin-1: the target would "
           "receive \"1?\".";
    QTest::newRow("data file")
        << int(EntryField::DataFile) << true
        << "The data file name \"1\u2460\" has characters outside Latin-1: the target "
           "would write \"1?\".";
    QTest::newRow("comment")
        << int(EntryField::Comment) << false
        << "The comment \"1\u2460\" has characters outside Latin-1: the target would "
           "receive \"1?\".";
}

void TestScheduleEntry::latin1Texts()
{
    QFETCH(int, field);
    QFETCH(bool, error);
    QFETCH(QString, message);
    ScheduleEntry entry;
    entry.setText(EntryField::HolderNo, QStringLiteral("3"));
    entry.setText(EntryField(field), QStringLiteral("1\u2460"));
    entry.finishText(EntryField(field));
    QVERIFY((error ? entry.errors() : entry.warnings()).contains(message));
    QCOMPARE(entry.mark(EntryField(field)), error ? FieldMark::Error : FieldMark::Warning);
    // The same entry is used again, so this also shows that the earlier message and mark go away
    // once the text is corrected.
    entry.setText(EntryField(field), QStringLiteral("1\u00e9")); // Latin-1 itself goes as it is
    entry.finishText(EntryField(field));
    QVERIFY(entry.errors().isEmpty());
    QVERIFY(entry.warnings().isEmpty());
}

void TestScheduleEntry::dataFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<FieldMark>("mark");
    // These helpers build the expected messages. A name with several faults gets one message for
    // each kind, in the order given in the table.
    auto ends = [](const QString &n) {
        return QStringLiteral("The data file name \"%1\" begins or ends with a blank: the target "
                              "would write the file without it, under another name than shown.")
            .arg(n);
    };
    auto quote = [](const QString &n) {
        return QStringLiteral("The data file name \"%1\" has a double quote (\"): the target would "
                              "read the name otherwise.")
            .arg(n);
    };
    auto separator = [](const QString &n, const QString &c) {
        return QStringLiteral("The data file name \"%1\" has a path separator (%2): the file would "
                              "be written elsewhere than the target's data folder.")
            .arg(n, c);
    };
    auto up = [](const QString &n) {
        return QStringLiteral("The data file name \"%1\" has \"..\": the file could be written "
                              "outside the target's data folder.")
            .arg(n);
    };
    auto inside = [](const QString &n, const QString &read) {
        return QStringLiteral("The data file name \"%1\" has a blank inside: a target that splits "
                              "its parameters at blanks would read \"%2\".")
            .arg(n, read);
    };
    const QStringList none;
    QTest::newRow("plain") << "Cu-0001.dat" << none << none << FieldMark::Neutral;
    QTest::newRow("dots") << "CuO.K.1.dat" << none << none << FieldMark::Neutral;
    // A blank inside is only a warning, because it depends on how the target splits its
    // parameters. The message shows what would be left, the part before the first blank.
    QTest::newRow("blank inside") << "my file.dat" << none
                                  << QStringList{inside("my file.dat", "my")} << FieldMark::Warning;
    QTest::newRow("tab inside") << "my\tfile.dat" << none
                                << QStringList{inside("my\tfile.dat", "my")} << FieldMark::Warning;
    // Blanks at both ends give a single error and no additional warning about a blank inside.
    QTest::newRow("blanks at the ends")
        << " lead.dat " << QStringList{ends(" lead.dat ")} << none << FieldMark::Error;
    QTest::newRow("quote") << "x\"y.dat" << QStringList{quote("x\"y.dat")} << none
                           << FieldMark::Error;
    // A separator is reported once however often it occurs, and the ".." adds its own message.
    QTest::newRow("up two folders")
        << "../../up.dat" << QStringList{separator("../../up.dat", "/"), up("../../up.dat")} << none
        << FieldMark::Error;
    // The slash and the backslash are reported separately, the slash first wherever they stand in
    // the name.
    QTest::newRow("both separators")
        << "sub/dir\\x.dat"
        << QStringList{separator("sub/dir\\x.dat", "/"), separator("sub/dir\\x.dat", "\\")} << none
        << FieldMark::Error;
    QTest::newRow("a drive's path")
        << "C:\\data\\abs.dat" << QStringList{separator("C:\\data\\abs.dat", "\\")} << none
        << FieldMark::Error;
    // Two dots in a row are refused anywhere in the name, even without a separator.
    QTest::newRow("two dots") << "a..dat" << QStringList{up("a..dat")} << none << FieldMark::Error;
    // Error and warning are both listed, while the field can show just one mark and takes the
    // error.
    QTest::newRow("error and blank inside")
        << "a b/c.dat" << QStringList{separator("a b/c.dat", "/")}
        << QStringList{inside("a b/c.dat", "a")} << FieldMark::Error;
}

void TestScheduleEntry::dataFileNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);
    QFETCH(FieldMark, mark);
    ScheduleEntry entry;
    entry.fromRow(csv("1,S,c,,f.dat,Cu,K,-,-,-,Quick,Trans,Std.,XAFS,,300,1,eV"));
    // The row is valid before the name is changed, so the messages compared below come from the
    // name alone.
    QVERIFY(entry.validate());
    entry.setText(EntryField::DataFile, name);
    entry.finishText(EntryField::DataFile);
    QCOMPARE(entry.errors(), errors);
    QCOMPARE(entry.warnings(), warnings);
    QCOMPARE(entry.mark(EntryField::DataFile), mark);
}

void TestScheduleEntry::userBlockMarks()
{
    ScheduleEntry entry;
    setThreeUserBlocks(entry);
    entry.validate();
    // The untouched blocks must validate first; otherwise the two errors below could not be put
    // down to the two edits.
    QVERIFY(entry.errors().isEmpty());
    entry.editNode(1, 1, QStringLiteral("0"));
    entry.editNode(2, 0, QStringLiteral("200000")); // beyond the crystal's reach
    entry.validate();
    // The limits here follow Bragg's law for the spacing 3.13553: 12398.4 / (2 * 3.13553) = 1977.1
    // eV at 90 degrees, and that divided by the sine of 1 degree for the upper one. They are wider
    // than the configured 4000 to 14000 eV, which is checked against the edge energy.
    QCOMPARE(entry.errors(),
             (QStringList{
                 QStringLiteral("Block node 2 at 200000.0 eV is outside the reach of crystal Si111 "
                                "(1977.1 to 113284.4 eV)."),
                 QStringLiteral("Block 1 has 0 points; a block has 1 to 100000.")}));
    // The mark sits on the very cell at fault: part 1, the points, for the empty block, and part
    // 0, the start, for the node out of reach.
    QCOMPARE(entry.nodeMark({BlockSet::StepSet, 1, 1}), FieldMark::Error);
    QCOMPARE(entry.nodeMark({BlockSet::StepSet, 2, 0}), FieldMark::Error);
    QCOMPARE(entry.nodeMark({BlockSet::StepSet, 0, 1}), FieldMark::None);
    // An error in any of these cells also marks the unit field, so the entry shows it outside the
    // node table too.
    QCOMPARE(entry.mark(EntryField::BlockUnit), FieldMark::Error);
}

void TestScheduleEntry::editFinishedValidatesOnceAfterTheReaction()
{
    // Leaving the element field moves the blocks and the crystal, then validates once; the
    // blocks move to the automatic edge of an edge field that names none, which that run fills in.
    ScheduleEntry entry;
    entry.setText(EntryField::HolderNo, QStringLiteral("1"));
    entry.setText(EntryField::TargetCore, QStringLiteral("none"));
    entry.setText(EntryField::TargetElm, QStringLiteral("Mo"));
    // Set up after the typing, so that it counts the validation of finishText() only.
    QSignalSpy validated(&entry, &ScheduleEntry::validated);
    entry.finishText(EntryField::TargetElm);
    QCOMPARE(validated.count(), 1);
    QCOMPARE(entry.text(EntryField::TargetCore), QStringLiteral("K"));
    QCOMPARE(entry.quickBlocks().position(0), entry.edgeEnergy() - 300);
    // crystalIndex() counts the configured crystals from 0, so 1 is Si311. In the choice field "-"
    // stands first, and the same crystal is choice 2 there.
    QCOMPARE(entry.crystalIndex(), 1);
    QCOMPARE(entry.crystalSpacing(), 1.63747);
}

void TestScheduleEntry::errorsDescribeTheEntryAfterTheEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("errorBefore"); // start of an error the edit removes; empty: none
    QTest::addColumn<QString>("errorAfter");  // start of an error the edit brings; empty: none
    // The bad time belongs to the quick scan. The step scan brings its own "1,1,1,1", so the error
    // must vanish with the switch.
    QTest::newRow("step scan takes its own times") << "scan"
                                                   << "Measuring time \"abc\""
                                                   << "";
    QTest::newRow("node typed beyond the crystal") << "node"
                                                   << ""
                                                   << "Block node 1 at 200000.0 eV";
}

void TestScheduleEntry::errorsDescribeTheEntryAfterTheEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, errorBefore);
    QFETCH(QString, errorAfter);
    ScheduleEntry entry;
    entry.setText(EntryField::HolderNo, QStringLiteral("1"));
    // Clears the holder error, so that the final hasErrors() depends on the edit under test alone.
    entry.finishText(EntryField::HolderNo);
    if (edit == QLatin1String("scan")) {
        entry.setChoice(EntryField::ScanType, 0);
        entry.setText(EntryField::MeasTimes, QStringLiteral("abc"));
        entry.finishText(EntryField::MeasTimes);
    } else {
        entry.setChoice(EntryField::BlockDefType, 2); // user blocks
    }
    // Compares only the start of a message, so the table need not repeat the limits at its end.
    auto has = [&entry](const QString &start) {
        for (const QString &e : entry.errors())
            if (e.startsWith(start))
                return true;
        return false;
    };
    if (!errorBefore.isEmpty())
        QVERIFY2(has(errorBefore), qPrintable(entry.errors().join('\n')));
    // These edits validate by themselves. An entry that validated before its reactions were done
    // would still name the old times or miss the moved node.
    if (edit == QLatin1String("scan"))
        entry.setChoice(EntryField::ScanType, 1);
    else
        entry.editNode(1, 0, QStringLiteral("200000"));
    // No further validation: what the entry says now is what the edit left.
    if (!errorBefore.isEmpty())
        QVERIFY2(!has(errorBefore), qPrintable(entry.errors().join('\n')));
    if (!errorAfter.isEmpty())
        QVERIFY2(has(errorAfter), qPrintable(entry.errors().join('\n')));
    QCOMPARE(entry.hasErrors(), !errorAfter.isEmpty());
}

void TestScheduleEntry::crystalIsPerEntry()
{
    ScheduleEntry copper;
    copper.setChoice(EntryField::BlockUnit, Units::UnitDeg);
    // Taken in degrees, where the node texts depend on the crystal spacing. If the spacing were
    // shared, the molybdenum entry would change this row.
    const QStringList before = copper.toRow();
    ScheduleEntry molybdenum;
    molybdenum.setText(EntryField::TargetElm, QStringLiteral("Mo"));
    molybdenum.finishText(EntryField::TargetElm);
    molybdenum.setChoice(EntryField::BlockUnit, Units::UnitDeg);
    // Each converts angles with its own crystal, whatever another entry chose last.
    QCOMPARE(molybdenum.crystalName(), QStringLiteral("Si311"));
    QCOMPARE(molybdenum.quickBlocks().spacing(), 1.63747);
    QCOMPARE(copper.crystalName(), QStringLiteral("Si111"));
    QCOMPARE(copper.quickBlocks().spacing(), 3.13553);
    QCOMPARE(copper.toRow(), before);
    // Choice 1 is Si111. A chosen crystal sets the spacing even though the molybdenum K edge lies
    // beyond its range; that is left to the errors to report.
    molybdenum.setChoice(EntryField::MonoCrystal, 1);
    QCOMPARE(molybdenum.crystalSpacing(), 3.13553);
    QCOMPARE(molybdenum.quickBlocks().spacing(), 3.13553);
}

void TestScheduleEntry::crystalErrors_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("crystal");
    QTest::addColumn<QStringList>("errors");
    // Choice 0 is "-", the automatic crystal. It finds Si311 for molybdenum, so there is nothing
    // to report.
    QTest::newRow("automatic") << "Mo" << 0 << QStringList();
    QTest::newRow("chosen one reaches") << "Cu" << 1 << QStringList();
    // The copper edge at 8978.9 eV lies below the 14000 eV where Si311 begins. A chosen crystal is
    // not replaced by one that fits; it is reported.
    QTest::newRow("chosen one does not")
        << "Cu" << 2
        << QStringList{QStringLiteral(
               "Crystal Si311 does not reach the edge energy 8978.9 eV (its range: Si311 "
               "14000.0 to 30000.0 eV).")};
}

void TestScheduleEntry::crystalErrors()
{
    QFETCH(QString, element);
    QFETCH(int, crystal);
    ScheduleEntry entry;
    entry.setText(EntryField::TargetElm, element);
    entry.finishText(EntryField::TargetElm);
    entry.setChoice(EntryField::MonoCrystal, crystal);
    QFETCH(QStringList, errors);
    // crystalErrors() answers from the present state, before validate() is called. The mark on the
    // field is checked after the validation.
    QCOMPARE(entry.crystalErrors(), errors);
    entry.validate();
    QCOMPARE(entry.mark(EntryField::MonoCrystal),
             errors.isEmpty() ? FieldMark::Neutral : FieldMark::Error);
}

void TestScheduleEntry::blockFileRoundTrip()
{
    ScheduleEntry source;
    setThreeUserBlocks(source);
    // Three different times, so that a mix-up of blocks would show in the file and in the entry
    // that reads it.
    source.setText(EntryField::MeasTimes, QStringLiteral("1, 2, 5"));
    // The name has no extension: saving adds ".prm", and the entry's file field takes the name
    // actually written.
    const QString given = m_dir.filePath(QStringLiteral("three"));
    QString why;
    QVERIFY(source.saveBlockFile(given, &why));
    const QString written = m_dir.filePath(QStringLiteral("three.prm"));
    QCOMPARE(source.text(EntryField::BlockDefFile), written);
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A "B" line holds the block number, the start, the points and the measuring time. Block 1
    // starts at 8800.5, has 77 points and takes the second time, 2.
    QCOMPARE(lines.mid(0, 4), (QStringList{"N 3", "U 0", "B 0 8500 33 1", "B 1 8800.5 77 2"}));

    ScheduleEntry reader;
    reader.setChoice(EntryField::ScanType, 1);
    reader.setChoice(EntryField::BlockDefType, 1);
    reader.setText(EntryField::BlockDefFile, written);
    QVERIFY(reader.loadBlockFile(written, &why));
    // The fields of the selected scan type follow the file.
    QCOMPARE(reader.blocks(), 3);
    QCOMPARE(reader.text(EntryField::MeasTimes), QStringLiteral("1, 2, 5"));
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(reader.stepBlocks().node(k).pointCount(),
                 source.stepBlocks().node(k).pointCount());
        QCOMPARE(Units::sixDigits(reader.stepBlocks().node(k).position),
                 Units::sixDigits(source.stepBlocks().node(k).position));
    }
    QVERIFY(reader.blockErrors().isEmpty());
}

void TestScheduleEntry::blockFileNotRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents"); // empty: no file
    QTest::addColumn<QString>("reason");
    // The file exists and can be read, but its first word marks it as measured data, and the
    // reason says so instead of naming a missing block line.
    QTest::newRow("measured data file")
        << "data.dat" << QByteArray("9809 header\nQN 2\nQB 0 1 2 3\n")
        << "it is a measured data file (9809), not a block file";
    QTest::newRow("absent") << "absent.prm" << QByteArray() << "it does not exist";
}

void TestScheduleEntry::blockFileNotRead()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    const QString path = m_dir.filePath(name);
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    ScheduleEntry entry;
    // The row shows the selected set and the fields, and the copy of the quick set keeps the full
    // block data. A failed load must leave both as they were.
    const QStringList before = entry.toRow();
    const BlockSet quick = entry.quickBlocks();
    QString why;
    QVERIFY(!entry.loadBlockFile(path, &why));
    QFETCH(QString, reason);
    QCOMPARE(why, reason);
    QCOMPARE(entry.toRow(), before);
    QCOMPARE(entry.quickBlocks(), quick);
}

void TestScheduleEntry::blockFileCheckedAtValidation()
{
    ScheduleEntry entry;
    entry.setText(EntryField::HolderNo, QStringLiteral("1"));
    entry.setText(EntryField::BlockDefFile, m_dir.filePath(QStringLiteral("missing.prm")));
    // Choosing the file setup comes last and validates by itself, so the error is there without a
    // call to validate().
    entry.setChoice(EntryField::BlockDefType, 1);
    QCOMPARE(entry.errors(),
             QStringList{QStringLiteral("The block file [%1] cannot be used: it does not exist.")
                             .arg(m_dir.filePath(QStringLiteral("missing.prm")))});
    QCOMPARE(entry.mark(EntryField::BlockDefFile), FieldMark::Error);
}

void TestScheduleEntry::blockFileReadAgainAtEachValidation()
{
    // A file rewritten between two validations, at once and to the same size, is read anew.
    ScheduleEntry source;
    source.setChoice(EntryField::ScanType, 1);
    const QString fname = m_dir.filePath(QStringLiteral("rewritten.prm"));
    QVERIFY(source.saveBlockFile(fname));
    QFile file(fname);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray usable = file.readAll();
    file.close();
    QByteArray noStepLine = usable;
    // "SB" and "XB" have the same length, so the file keeps its size while its step block line can
    // no longer be found.
    noStepLine.replace("SB", "XB");
    // Guards the test itself: if the saved file had no "SB", the two contents would be equal and
    // the loop would prove nothing.
    QVERIFY(noStepLine != usable);

    ScheduleEntry entry;
    entry.setText(EntryField::HolderNo, QStringLiteral("1"));
    entry.setChoice(EntryField::ScanType, 1);
    entry.setText(EntryField::BlockDefFile, fname);
    entry.setChoice(EntryField::BlockDefType, 1);
    const QString unusable =
        QStringLiteral("The block file [%1] cannot be used: it holds no usable \"SB\" block line.")
            .arg(fname);
    // Goes from unusable to usable and back, so a result kept from an earlier reading would show
    // in either direction. The rewrites follow at once, so neither the size nor a coarse time
    // stamp would give the change away.
    for (const QByteArray &bytes : {noStepLine, usable, noStepLine}) {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closing writes out the buffered bytes; validating before that could read an incomplete
        // file.
        file.close();
        entry.validate();
        QCOMPARE(entry.errors().contains(unusable), bytes == noStepLine);
        QCOMPARE(entry.mark(EntryField::BlockDefFile),
                 bytes == noStepLine ? FieldMark::Error : FieldMark::Neutral);
    }
}

void TestScheduleEntry::oneChangedPerEdit_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("row") << 0;
    QTest::newRow("scan type") << 1;
    QTest::newRow("finished element") << 2;
    QTest::newRow("node") << 3;
}

void TestScheduleEntry::oneChangedPerEdit()
{
    // Readers follow the entry by changed(), once per edit however many reactions it sets off.
    QFETCH(int, edit);
    ScheduleEntry entry;
    QSignalSpy changed(&entry, &ScheduleEntry::changed);
    QSignalSpy validated(&entry, &ScheduleEntry::validated);
    switch (edit) {
    case 0:
        // The row changes nearly every field and ends before its node columns, yet it must count
        // as one edit with one validation.
        entry.fromRow(csv("1,S,c,,f.dat,Fe,K,Y,Y,Si111,Step,Fluo,Def. User,XANES,,2,2,keV"));
        QCOMPARE(validated.count(), 1);
        break;
    case 1:
        entry.setChoice(EntryField::ScanType, 1);
        QCOMPARE(validated.count(), 1);
        break;
    case 2:
        entry.setText(EntryField::TargetElm, QStringLiteral("Fe"));
        entry.finishText(EntryField::TargetElm);
        // Typing the element is an edit of its own with its own changed(). Its signal is dropped,
        // so that the final count covers leaving the field, which moves the blocks.
        changed.removeFirst();
        break;
    default:
        entry.editNode(0, 1, QStringLiteral("10"));
        QCOMPARE(entry.quickBlocks().node(0).pointsText, QStringLiteral("10"));
        break;
    }
    QCOMPARE(changed.count(), 1);
}

void TestScheduleEntry::listHubHearsWhatTheEntrySays_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("row") << 0;
    QTest::newRow("scan type") << 1;
    QTest::newRow("node") << 2;
}

void TestScheduleEntry::listHubHearsWhatTheEntrySays()
{
    // The hub of the entry's list hears each change and validation the entry's own listeners
    // hear, naming the entry, and its deletion.
    QFETCH(int, edit);
    // QSignalSpy keeps signal arguments as QVariant, for which the pointer type should be
    // registered.
    qRegisterMetaType<ScheduleEntry *>();
    // Declared before the entry, so the hub still exists when the entry is destroyed, even if a
    // comparison ends the test early.
    EntryHub hub;
    auto entry = std::make_unique<ScheduleEntry>();
    entry->setHub(&hub);
    QList<ScheduleEntry *> changed;
    QList<ScheduleEntry *> validated;
    connect(&hub, &EntryHub::entryChanged, this, [&](ScheduleEntry *e) { changed << e; });
    connect(&hub, &EntryHub::entryValidated, this, [&](ScheduleEntry *e) { validated << e; });
    switch (edit) {
    case 0:
        entry->fromRow(csv("1,S,c,,f.dat,Fe,K,Y,Y,Si111,Step,Fluo,Def. User,XANES,,2,2,keV"));
        break;
    case 1:
        entry->setChoice(EntryField::ScanType, 1);
        break;
    default:
        entry->editNode(0, 1, QStringLiteral("10"));
        break;
    }
    // The comparison covers both how often the hub was told and which entry it was told about.
    QCOMPARE(changed, QList<ScheduleEntry *>{entry.get()});
    QCOMPARE(validated, QList<ScheduleEntry *>{entry.get()});
    QSignalSpy destroyed(&hub, &EntryHub::entryDestroyed);
    entry.reset();
    QCOMPARE(destroyed.count(), 1);
}

void TestScheduleEntry::entriesOfOneRowAreEditedApart_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("node typed and left") << 0;
    QTest::newRow("node typed") << 1;
    QTest::newRow("unit") << 2;
    QTest::newRow("relative display") << 3;
    QTest::newRow("other scan type's set") << 4;
}

void TestScheduleEntry::entriesOfOneRowAreEditedApart()
{
    // Entries read from the same row may hold one copy of their block sets: an edit of one
    // changes that one only.
    QFETCH(int, edit);
    const QStringList row = csv("1,S,c,,f.dat,Fe,K,N,N,-,Step,Trans,Def. User,XAFS,,1,3,eV,"
                                "R-200,20,10,R0,40,0.5,R40,100,2,R300,,");
    ScheduleEntry first;
    ScheduleEntry second;
    first.fromRow(row);
    second.fromRow(row);
    // Both entries must agree before the edit; otherwise the later comparison with the old row
    // would say nothing about sharing.
    QCOMPARE(first.toRow(), second.toRow());
    const QStringList before = second.toRow();
    const QStringList quickBefore = nodeTexts(second.quickBlocks(), 0);
    switch (edit) {
    case 0:
        first.editNode(1, 1, QStringLiteral("7"));
        QCOMPARE(nodeTexts(first.stepBlocks(), 1).at(1), QStringLiteral("7"));
        break;
    case 1:
        // typeNode() is the step before the field is left. It already changes the set, so it must
        // detach from the shared copy just as editNode() does.
        first.typeNode(BlockSet::StepSet, 2, 0, QStringLiteral("R45"));
        QCOMPARE(nodeTexts(first.stepBlocks(), 2).at(0), QStringLiteral("R45"));
        break;
    case 2:
        first.setChoice(EntryField::BlockUnit, 1);
        break;
    case 3:
        first.toAbs();
        break;
    default:
        // Names the set instead of taking the selected one. The entry is a step scan, so the quick
        // set is the hidden one.
        first.editNode(BlockSet::QuickSet, 0, 1, QStringLiteral("9"));
        QCOMPARE(nodeTexts(first.quickBlocks(), 0).at(1), QStringLiteral("9"));
        break;
    }
    // The row holds the nodes of the selected set only. An edit of the hidden quick set leaves the
    // row alone, and its effect was checked in the branch above.
    QVERIFY(first.toRow() != before || edit == 4);
    QCOMPARE(second.toRow(), before);
    QCOMPARE(nodeTexts(second.quickBlocks(), 0), quickBefore);
}

void TestScheduleEntry::withoutConfiguredTables()
{
    // No choices and no crystals configured: the choice fields hold none, as empty boxes do,
    // and the angles use the initial spacing.
    ConfiguredTables::setInstance(ConfiguredTables());
    {
        ScheduleEntry entry;
        QCOMPARE(entry.choice(EntryField::ScanType), -1);
        QCOMPARE(entry.choiceText(EntryField::MeasDark), QString());
        // The crystal field still reads "-", since the automatic choice does not come from the
        // tables.
        QCOMPARE(entry.choiceText(EntryField::MonoCrystal), QStringLiteral("-"));
        QCOMPARE(entry.crystalIndex(), -1);
        QCOMPARE(entry.crystalSpacing(), Units::InitialD);
        // With no choices configured, index 1 is out of range; the field stays at -1 and takes no
        // number without a meaning.
        entry.setChoice(EntryField::ScanType, 1);
        QCOMPARE(entry.choice(EntryField::ScanType), -1);
        entry.fromRow(csv("1,S,c,,f.dat,Cu,K,N,N,Si111,Step,Trans,Std.,XAFS,,1,3,eV"));
        // Columns 8 to 14: the choices are written as empty cells and the crystal as "-".
        QCOMPARE(entry.toRow().mid(7, 7), (QStringList{"", "", "-", "", "", "", ""}));
        QCOMPARE(entry.blocks(), 3);
        // The count is read from the row without any table, and the nodes are still written: 18 +
        // 4 * 3 = 30 columns.
        QCOMPARE(entry.toRow().size(), 18 + 3 * 4);
        // Nothing is configured that the row's choices and crystal could name.
        QCOMPARE(entry.errors(), entry.rowErrors());
        // One error each for columns 8 to 14: two "N", the crystal, "Step", "Trans", "Std." and
        // "XAFS". The edge and the unit are recognised without tables.
        QCOMPARE(entry.rowErrors().size(), 7);
        QVERIFY(entry.rowErrors().contains(QStringLiteral(
            "Column 10 (Mono. Cryst.): \"Si111\" names no configured crystal; choose one of "
            "-.")));
    }
    // Gives the shared tables back. A failing comparison above returns before this line, which is
    // one reason to keep this test last in the class.
    setUpEntryTables();
}

// Creates a QCoreApplication, which installTranslator() needs, but no GUI application; code tested
// here must not create widgets.
QTEST_GUILESS_MAIN(TestScheduleEntry)
#include "tst_scheduleentry.moc"
