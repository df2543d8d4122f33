// Checks of an entry beyond its fields' own: a block file that cannot give the entry its blocks,
// a row cut off before the values it needs, texts of a row that name no choice.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "entryfixture.h"
#include "schedule/blockfilecheck.h"
#include "schedule/entrystyle.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "tests/filedir.h"

class TestEntryChecks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void blockFileCases_data();
    void blockFileCases();
    void blockFileIsCheckedOnlyForFileEntries();

    void cutRows_data();
    void cutRows();
    void cutRowErrorStaysUntilAMissingFieldIsEdited();
    void copyKeepsWhatTheRowLacked();
    void unrecognisedTexts_data();
    void unrecognisedTexts();

    void lineBreaksBecomeBlanks_data();
    void lineBreaksBecomeBlanks();
    void rowTextsLoseTheirLineBreaks();
    void textsOutsideLatin1_data();
    void textsOutsideLatin1();

private:
    // Holds the files the tests write. `write` gives back the path of the new file, and the test
    // of the block files takes an empty path as a failed write.
    FileDir m_dir;
};

void TestEntryChecks::initTestCase()
{
    setUpEntryTables();
    QVERIFY(m_dir.isValid());
}

// Holder 1 is set so that the missing holder does not add an error of its own. `validate` is
// called explicitly because setting a text from code sends none of the line edit's editing
// signals.
static ScheduleEdit *fileEntry(ScheduleEdit &entry, const QString &file, bool step)
{
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.ScanType->setCurrentIndex(step ? 1 : 0);
    entry.BlockDefType->setCurrentIndex(1);
    entry.BlockDefFile->setText(file);
    entry.validate();
    return &entry;
}

// Each row gives a file and the exact reason for refusing it. Quick entries need "QB" lines and
// step entries "SB" lines.
void TestEntryChecks::blockFileCases_data()
{
    QTest::addColumn<QString>("name"); // "" for no file at all
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("step");
    QTest::addColumn<QString>("reason"); // "" when the file is usable

    const QByteArray both =
        "N 1\nU 0\nB 0 8700 20 1\nB 1 8900 0 0\nQN 1\nQB 0 8700 20 1\nQB 1 8900 0 0\n"
        "SN 1\nSB 0 8700 20 1\nSB 1 8900 0 0\n";
    QTest::newRow("usable quick") << "good.prm" << both << false << "";
    QTest::newRow("usable step") << "good.prm" << both << true << "";
    QTest::newRow("relative positions")
        << "rel.prm" << QByteArray("QN 1\nQB 0 R-300 20 1\nQB 1 R100 0 0\n") << false << "";
    // The letter may be small, and a bare "R" without a number means a distance of zero.
    QTest::newRow("relative positions in lower case and the edge itself")
        << "lower.prm" << QByteArray("QN 1\nQB 0 r-300 20 1\nQB 1 R 0 0\n") << false << "";
    QTest::newRow("missing") << "" << QByteArray() << false << "it does not exist";
    // The "QB" line is there on purpose: the heading must decide before any block line is looked
    // at.
    QTest::newRow("9809 format") << "meas.dat"
                                 << QByteArray("  9809     LAB-A    STATION-2\nQB 0 1 1 1\n")
                                 << false << "it is a measured data file (9809), not a block file";
    QTest::newRow("empty") << "empty.prm" << QByteArray() << false
                           << "it holds no usable \"QB\" block line";
    // A count in the file does not prove that blocks follow, so only the block lines themselves
    // make it usable.
    QTest::newRow("counts only") << "counts.prm" << QByteArray("N 2\nU 0\nQN 2\nSN 2\n") << false
                                 << "it holds no usable \"QB\" block line";
    QTest::newRow("quick lines, step entry")
        << "quick.prm" << QByteArray("QN 1\nQB 0 8700 20 1\nQB 1 8900 0 0\n") << true
        << "it holds no usable \"SB\" block line";
    // Each line breaks a different rule: an index that is no number, a position that is no number,
    // a point count that is not whole, and a line that ends too early.
    QTest::newRow("junk in the fields")
        << "junk.prm" << QByteArray("QB x 8700 20 1\nQB 0 abc 20 1\nQB 0 8700 2.5 1\nQB 0 8700\n")
        << false << "it holds no usable \"QB\" block line";
    // The length 6 is given because the content starts with a zero byte. Without it the array
    // would end there, and this would be the empty file again.
    QTest::newRow("binary") << "bin.prm" << QByteArray("\x00\x01\xff\xfe\n\x00", 6) << false
                            << "it holds no usable \"QB\" block line";
}

// Checks the reason twice, first from the function alone and then through an entry, where it must
// be the only error and must mark both the file field and the errors button.
void TestEntryChecks::blockFileCases()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, step);
    QFETCH(QString, reason);
    const QString path =
        name.isEmpty() ? m_dir.filePath(QStringLiteral("absent.prm")) : m_dir.write(name, content);
    QVERIFY(!path.isEmpty());

    QCOMPARE(blockFileProblem(path, step), reason);
    ScheduleEdit entry;
    fileEntry(entry, path, step);
    if (reason.isEmpty()) {
        QVERIFY2(!entry.hasErrors(), qPrintable(entry.errors().join(u'\n')));
        QCOMPARE(backgroundOf(entry.BlockDefFile), NeutralColour);
        return;
    }
    // Start is refused for an entry with errors; the error names the file and why.
    QVERIFY(entry.hasErrors());
    QCOMPARE(
        entry.errors(),
        QStringList{QStringLiteral("The block file [%1] cannot be used: %2.").arg(path, reason)});
    QCOMPARE(backgroundOf(entry.BlockDefFile), ErrorColour);
    QCOMPARE(backgroundOf(entry.Errors), MarkedButtonColour);
}

// Changing the type of definition must check the entry again by itself, since `validate` is not
// called between the switches. The file stays missing throughout, so only the type decides whether
// that counts.
void TestEntryChecks::blockFileIsCheckedOnlyForFileEntries()
{
    ScheduleEdit entry;
    fileEntry(entry, m_dir.filePath(QStringLiteral("absent.prm")), false);
    QVERIFY(entry.hasErrors());
    entry.BlockDefType->setCurrentIndex(2); // user blocks: the file is not used
    QVERIFY(!entry.hasErrors());
    QCOMPARE(backgroundOf(entry.BlockDefFile), NeutralColour);
    entry.BlockDefType->setCurrentIndex(1);
    QVERIFY(entry.hasErrors());

    // A directory, and a file that cannot be read.
    QCOMPARE(blockFileProblem(m_dir.path(), false), QStringLiteral("it is not a plain file"));
    // A name made only of blanks counts as no name, not as a file that does not exist.
    QCOMPARE(blockFileProblem(QStringLiteral("  "), false),
             QStringLiteral("no block file is named"));
    const QString locked = m_dir.write(QStringLiteral("locked.prm"), "QB 0 8700 20 1\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile probe(locked);
    // An administrator can read a file without any permission bits, and then there is no failure
    // to test.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission");
    // Only the fixed beginning is compared, as the text in the brackets may differ between
    // systems.
    QVERIFY(blockFileProblem(locked, false).startsWith(QStringLiteral("it cannot be read (")));
}

// A complete row of an entry with holder 1: standard blocks, or three user blocks.
static QStringList fullRow(int blockDefType)
{
    // The row has 18 fixed columns and then three per node: start, points and step. Three blocks
    // have four nodes, which makes 18 + 4 * 3 = 30 columns, with node k starting at column 19 +
    // 3k.
    ScheduleEdit entry;
    entry.HolderNo->setText(QStringLiteral("1"));
    entry.ScanType->setCurrentIndex(1);
    entry.BlockDefType->setCurrentIndex(blockDefType);
    entry.newRequestedBlocks(3);
    entry.BlockDefFile->setText(
        QStringLiteral(VIMBREL_FIXTURES "/config.cfg")); // not read: no File type
    return entry.toRow();
}

void TestEntryChecks::cutRows_data()
{
    // What a row needs depends on its type. Standard and file entries need the 18 fixed columns,
    // while three user blocks need 28, because the end node at columns 28 to 30 uses only its
    // start.
    QTest::addColumn<int>("type");    // 0 standard, 1 file, 2 user blocks
    QTest::addColumn<int>("columns"); // the row is cut to this many columns
    QTest::addColumn<QString>("error");
    const QString cut =
        QStringLiteral("Line 7 ends after column %1 (%2); it needs %3 columns: the values after it "
                       "are not from the row, complete them.");
    QTest::newRow("standard, node columns too") << 0 << 30 << "";
    QTest::newRow("standard, no node columns") << 0 << 18 << "";
    // Column 18, the unit, may be absent when it is the only thing missing from the fixed part.
    QTest::newRow("standard, empty unit dropped") << 0 << 17 << "";
    QTest::newRow("file-defined, no node columns") << 1 << 18 << "";
    QTest::newRow("standard, cut before the count")
        << 0 << 16 << cut.arg(16).arg("Meas. Time(s)").arg(18);
    QTest::newRow("standard, cut in the target") << 0 << 6 << cut.arg(6).arg("Target Elm.").arg(18);
    QTest::newRow("user, complete") << 2 << 30 << "";
    QTest::newRow("user, empty last item dropped") << 2 << 29 << "";
    // Column 28 is the start of node 3, so nothing that the three blocks use is lost.
    QTest::newRow("user, ends at the last node's start") << 2 << 28 << "";
    // Column 27 is the step of node 2, the last value given. The start of node 3 is missing, so
    // the last block would have no end.
    QTest::newRow("user, cut before the last node")
        << 2 << 27 << cut.arg(27).arg("node 2 delta").arg(28);
    QTest::newRow("user, cut in a block") << 2 << 23 << cut.arg(23).arg("node 1 Points").arg(28);
    QTest::newRow("user, without node columns") << 2 << 18 << cut.arg(18).arg("Unit").arg(28);
    // The block count stands in column 17 and is cut off too, so the number of node columns is
    // unknown and the message can ask only for the 18 fixed ones.
    QTest::newRow("user, cut before the count")
        << 2 << 16 << cut.arg(16).arg("Meas. Time(s)").arg(18);
}

void TestEntryChecks::cutRows()
{
    QFETCH(int, type);
    QFETCH(int, columns);
    QFETCH(QString, error);
    // The cut takes place before the file name is replaced. Index 14 is column 15, so a file row
    // must keep at least 15 columns.
    QStringList row = fullRow(type).mid(0, columns);
    // The path from `fullRow` is no block file. A usable one, with quick and step lines, is put in
    // so that a failure can come only from the cut.
    if (type == 1)
        row[14] = m_dir.write(
            QStringLiteral("rows.prm"),
            "QN 1\nQB 0 8700 20 1\nQB 1 8900 0 0\nSN 1\nSB 0 8700 20 1\nSB 1 8900 0 0\n");
    ScheduleEdit entry;
    entry.fromRow(row, 7);
    QCOMPARE(entry.rowErrors(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(entry.hasErrors(), !error.isEmpty());
    // The finding about the row has to come first, ahead of errors that may follow from the values
    // it lacks.
    if (!error.isEmpty())
        QCOMPARE(entry.errors().first(), error);
}

// Column 23 is the point count of node 1, so its step and everything after it hold defaults that
// look like real values. That is why the error must outlast a new validation and go away only when
// the operator deals with a missing field.
void TestEntryChecks::cutRowErrorStaysUntilAMissingFieldIsEdited()
{
    const QStringList row = fullRow(2).mid(0, 23);
    ScheduleEdit entry;
    QVERIFY(!entry.fromRow(row));
    // The fields the row did not reach are marked; the ones it gave are not.
    QCOMPARE(backgroundOf(entry.selectedBlocks()->node(1)->Delta), ErrorColour);
    QCOMPARE(backgroundOf(entry.selectedBlocks()->node(3)->StartPos), ErrorColour);
    // An invalid colour means that the field has no background of its own, which is the unmarked
    // state of the node fields.
    QCOMPARE(backgroundOf(entry.selectedBlocks()->node(1)->Points), QColor());
    QCOMPARE(backgroundOf(entry.MeasTimes), NeutralColour);
    // Validating again, or editing a field the row gave, changes nothing.
    entry.validate();
    // `textEdited` is sent only for a user's edits and not by `setText`, so the test sends it
    // itself. The comment came with the row, so editing it says nothing about the missing values.
    emit entry.Comment->textEdited(QStringLiteral("x"));
    QVERIFY(entry.hasErrors());
    // The operator completes the entry.
    emit entry.selectedBlocks()->node(3)->StartPos->textEdited(QStringLiteral("10000"));
    // Editing one missing field settles the whole finding: the mark on the step of node 1 goes as
    // well, although only node 3 was edited.
    QVERIFY2(!entry.hasErrors(), qPrintable(entry.errors().join(u'\n')));
    QCOMPARE(backgroundOf(entry.selectedBlocks()->node(1)->Delta), QColor());
}

// Writing an entry to a row fills the gaps with defaults, so the row alone no longer tells that
// values were missing. Copying therefore takes two steps: read the row, then take over the
// findings.
void TestEntryChecks::copyKeepsWhatTheRowLacked()
{
    ScheduleEdit cut;
    cut.fromRow(fullRow(2).mid(0, 23), 9);
    // Reading a whole row replaces the findings of the earlier one. For the same reason the copies
    // below take the findings after `fromRow`; in the other order they would be lost.
    cut.fromRow(cut.toRow()); // a copy's row is whole, with the defaults in it
    QVERIFY(!cut.hasErrors());

    ScheduleEdit original;
    original.fromRow(fullRow(2).mid(0, 23), 9);
    QStringList row = fullRow(0);
    // Index 11 is column 12, the measuring mode. This gives a second kind of finding, a text that
    // names no choice, beside the cut row.
    row[11] = QStringLiteral("Flou");
    ScheduleEdit other;
    other.fromRow(row, 3);
    for (ScheduleEdit *from : {&original, &other}) {
        ScheduleEdit copy;
        copy.fromRow(from->toRow());
        copy.takeRowFindingsOf(*from);
        QCOMPARE(copy.errors(), from->errors());
        QCOMPARE(copy.warnings(), from->warnings());
    }
    ScheduleEdit copy;
    copy.fromRow(original.toRow());
    copy.takeRowFindingsOf(original);
    QCOMPARE(backgroundOf(copy.selectedBlocks()->node(3)->StartPos), ErrorColour);
    // Editing the copy must clear the copy's finding only, so the two entries may not share their
    // state.
    emit copy.selectedBlocks()->node(3)->StartPos->textEdited(QStringLiteral("10000"));
    QVERIFY(!copy.hasErrors());
    QVERIFY(original.hasErrors()); // the original still is incomplete
}

// Columns are counted from 1, as in the messages. The rows with an empty error show what is
// accepted: a choice by its short token, a dash for the crystal, and an empty field where the
// column has a default.
void TestEntryChecks::unrecognisedTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // "" when the text is taken
    QTest::newRow("mode Flou") << 12 << "Flou"
                               << "Line 4, column 12 (Meas. Mode): \"Flou\" names no configured "
                                  "choice; choose one of Trans, Fluo.";
    QTest::newRow("mode by its token") << 12 << "f"
                                       << "";
    QTest::newRow("empty dark: its default") << 8 << ""
                                             << "";
    QTest::newRow("scan type") << 11 << "Slow"
                               << "Line 4, column 11 (Scan Type): \"Slow\" names no configured "
                                  "choice; choose one of Quick, Step.";
    // Unlike the dark time above, an empty scan type is refused, as there is no default to fall
    // back on.
    QTest::newRow("empty scan type") << 11 << ""
                                     << "Line 4, column 11 (Scan Type) is empty, and this column "
                                        "has no default; choose one of Quick, Step.";
    QTest::newRow("crystal") << 10 << "Ge220"
                             << "Line 4, column 10 (Mono. Cryst.): \"Ge220\" names no configured "
                                "crystal; choose one of -, Si111, Si311.";
    QTest::newRow("automatic crystal") << 10 << "-"
                                       << "";
    QTest::newRow("count") << 17 << "four"
                           << "Line 4, column 17 (Blocks): \"four\" is no block count from 1 to "
                              "10; set the count.";
    QTest::newRow("count too large") << 17 << "11"
                                     << "Line 4, column 17 (Blocks): \"11\" is no block count "
                                        "from 1 to 10; set the count.";
    QTest::newRow("unit") << 18 << "meV"
                          << "Line 4, column 18 (Unit): \"meV\" names no unit; choose one of "
                             "eV, keV, A, deg.";
}

void TestEntryChecks::unrecognisedTexts()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, error);
    ScheduleEdit source;
    source.HolderNo->setText(QStringLiteral("1"));
    QStringList row = source.toRow();
    // The message counts columns from 1 and the list from 0.
    row[column - 1] = text;
    ScheduleEdit entry;
    entry.fromRow(row, 4);
    QCOMPARE(entry.rowErrors(), error.isEmpty() ? QStringList() : QStringList{error});
    // For an accepted text `error` is empty, and an empty text is not among the errors, so both
    // sides are false.
    QCOMPARE(entry.errors().contains(error), !error.isEmpty());
    QCOMPARE(entry.hasErrors(), !error.isEmpty());
    QCOMPARE(entry.rowWarnings(), QStringList());
    // Picking a choice in the field settles it.
    if (auto *box = qobject_cast<QComboBox *>(entry.findChild<QWidget *>(
            QStringList{"MeasDark", "Tuning", "MonoCrystal", "ScanType", "MeasMode"}.value(column -
                                                                                           8)))) {
        // `activated` is sent when the user picks an item, even the one already selected, but not
        // when code sets the index. Sending it by hand confirms the shown choice, which must clear
        // the finding.
        emit box->activated(box->currentIndex());
        QCOMPARE(entry.rowErrors(), QStringList());
        QVERIFY(!entry.hasErrors());
    }
}

// The start field of the first block node is reached through the selected blocks and goes by the
// made-up name "node"; other names are object names. An unknown name gives a null pointer.
static QLineEdit *fieldNamed(ScheduleEdit &entry, const QString &name)
{
    if (name == QLatin1String("node"))
        return entry.selectedBlocks()->node(0)->StartPos;
    return entry.findChild<QLineEdit *>(name);
}

void TestEntryChecks::lineBreaksBecomeBlanks_data()
{
    QTest::addColumn<QString>("field");
    for (const char *name : {"HolderNo", "SampleId", "Comment", "RefSample", "DataFile",
                             "TargetElm", "TargetCore", "BlockDefFile", "MeasTimes", "node"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestEntryChecks::lineBreaksBecomeBlanks()
{
    QFETCH(QString, field);
    ScheduleEdit entry;
    QLineEdit *edit = fieldNamed(entry, field);
    QVERIFY(edit);
    // A carriage return with its line feed counts as one break and gives one blank, not two. The
    // Unicode line separator U+2028 is a break as well.
    edit->setText(QStringLiteral("a\nb\r\nc\rd\u2028e"));
    QCOMPARE(edit->text(), QStringLiteral("a b c d e"));
    // Pasted, as the operator would.
    edit->clear();
    QApplication::clipboard()->setText(QStringLiteral("x\ny"));
    // Some platforms have no working clipboard, so the text is read back before the paste is
    // judged.
    if (QApplication::clipboard()->text() != QLatin1String("x\ny"))
        QSKIP("no clipboard on this platform");
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("x y"));
    // The cursor belongs behind the three pasted characters. Replacing the text while it is being
    // pasted could easily leave it elsewhere.
    QCOMPARE(edit->cursorPosition(), 3);
}

// Here the breaks arrive through a loaded row and not through typing. The row written back must be
// free of them too, in every cell.
void TestEntryChecks::rowTextsLoseTheirLineBreaks()
{
    ScheduleEdit source;
    source.HolderNo->setText(QStringLiteral("1"));
    QStringList row = source.toRow();
    row[2] = QStringLiteral("two\nlines");
    row[1] = QStringLiteral("S\r\n1");
    ScheduleEdit entry;
    entry.fromRow(row);
    QCOMPARE(entry.Comment->text(), QStringLiteral("two lines"));
    QCOMPARE(entry.SampleId->text(), QStringLiteral("S 1"));
    for (const QString &cell : entry.toRow())
        QVERIFY2(!cell.contains(u'\n') && !cell.contains(u'\r'), qPrintable(cell));
}

// Texts that the target would store or act on wrongly give an error, as with the file name and the
// holder; the comment and the sample ID give only a warning. The message shows the text as it
// would arrive.
void TestEntryChecks::textsOutsideLatin1_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("warning");
    const QString copper = QString::fromUtf8("\xe9\x8a\x85_K.dat");
    QTest::newRow("data file")
        << "DataFile" << copper
        << QStringLiteral("The data file name \"%1\" has characters outside Latin-1: the "
                          "target would write \"?_K.dat\".")
               .arg(copper)
        << "";
    // The extra character is a zero-width space, which the operator cannot see in the field. The
    // question mark in the message makes it visible.
    QTest::newRow("holder")
        << "HolderNo" << QString::fromUtf8("1\xe2\x80\x8b")
        << QStringLiteral("The holder \"%1\" has characters outside Latin-1: the target would "
                          "receive \"1?\".")
               .arg(QString::fromUtf8("1\xe2\x80\x8b"))
        << "";
    QTest::newRow("comment")
        << "Comment" << QString::fromUtf8("\xe9\x89\x84 foil") << ""
        << QStringLiteral("The comment \"%1\" has characters outside Latin-1: the target would "
                          "receive \"? foil\".")
               .arg(QString::fromUtf8("\xe9\x89\x84 foil"));
    // This character takes two code units in a QString but must appear as one question mark, so
    // the replacement has to work by character and not by code unit.
    QTest::newRow("sample id")
        << "SampleId" << QString::fromUtf8("S\xf0\x9f\x98\x80") << ""
        << QStringLiteral("The sample ID \"%1\" has characters outside Latin-1: the target "
                          "would receive \"S?\".")
               .arg(QString::fromUtf8("S\xf0\x9f\x98\x80"));
    // Accented letters that Latin-1 contains pass without any finding, so the test is for Latin-1
    // and not for ASCII.
    QTest::newRow("latin-1 file name")
        << "DataFile" << QString::fromUtf8("\xc3\xa9t\xc3\xa9.dat") << ""
        << "";
    QTest::newRow("reference sample is not sent") << "RefSample" << copper << ""
                                                  << "";
}

void TestEntryChecks::textsOutsideLatin1()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QString, warning);
    ScheduleEdit entry;
    entry.HolderNo->setText(QStringLiteral("1"));
    QLineEdit *edit = fieldNamed(entry, field);
    edit->setText(text);
    entry.validate();
    // A holder with a character that is no digit fails its own check as well.
    QStringList errors = entry.errors();
    // That error is a side effect of the holder's text, not the finding under test. It is removed
    // so that the rest can be compared exactly.
    errors.removeAll(QStringLiteral("Holder No. must be specified."));
    QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(entry.warnings(), warning.isEmpty() ? QStringList() : QStringList{warning});
    if (!error.isEmpty())
        QCOMPARE(backgroundOf(edit), ErrorColour);
    else if (!warning.isEmpty())
        QCOMPARE(backgroundOf(edit), WarningColour);
}

// The entries are widgets and the paste test uses the clipboard, so a full application object is
// needed.
QTEST_MAIN(TestEntryChecks)
#include "tst_entrychecks.moc"
