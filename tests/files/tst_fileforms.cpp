// Schedule files in the forms other programs save them in: a spreadsheet's CSV of the same
// schedule reads as the original, and a form the reader would misread is refused by name.
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include "config/configstore.h"
#include "config/tables.h"
#include "files/csv.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"
#include "xray/xraydatabase.h"

namespace
{
// Tests here turn bytes into a file, let Csv::readCsv fill a list of entries, and compare those
// entries with the ones a plain comma-separated UTF-8 file gives. The data-driven tests build
// their variants from the two rows `Cu` and `Zn`, so each case changes just the form under test.
// initTestCase must succeed first, because entries need the configured tables and the X-ray table.
// The lists hold raw pointers that this struct deletes, also when a failed check returns early, so
// it must not be copied.
struct Entries {
    QList<ScheduleEntry *> list;
    ~Entries() { qDeleteAll(list); }
};

QList<CsvRow> rowsOf(const QList<ScheduleEntry *> &entries)
{
    return Csv::rowsOf(entries);
}

// A file that can't be opened gives an empty array, so the caller has to check the content before
// relying on it.
QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(VIMBREL_FIXTURES "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Eighteen items with a semicolon inside the comment, so a reader that took any semicolon for a
// separator would fail on a good row. The closing line feed lets rows be joined with a plain +.
const QByteArray Cu = "1,CuO,Cu K edge; 1 s per point,Cu foil,CuO_K,Cu,K,N,N,-,Step,Trans,"
                      "Standard,XAFS,,1,4,eV\n";
const QByteArray Zn = "2,ZnO,quick,Zn foil,ZnO_QK,Zn,K,N,N,-,Quick,Trans,Standard,XAFS,,60,4,eV\n";
} // namespace

class TestFileForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void spreadsheetCopyReadsAsTheOriginal();
    void uncheckedMarkForms_data();
    void uncheckedMarkForms();
    void paddedEmptyLinesAreNoEntries();
    void encodingsAndSeparators_data();
    void encodingsAndSeparators();
    void savedTextsFullOfSeparatorsReadBack();

private:
    // Shared by the tests, which write the same name again for each data row: a path holds the
    // bytes of the latest write.
    FileDir m_dir;
};

void TestFileForms::initTestCase()
{
    ConfigStore config;
    QVERIFY(config.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    QVERIFY(m_dir.isValid());
}

void TestFileForms::spreadsheetCopyReadsAsTheOriginal()
{
    // The example with entry 3 unchecked, and the same file as a spreadsheet saves it back:
    // every text quoted, every line padded to 28 items, the mark quoted and padded, and the
    // user-blocks row without its empty trailing items.
    const QByteArray spreadsheet = fixture(QStringLiteral("schedule-spreadsheet.csv"));
    // Guards the fixture itself: if it were missing, or saved again without the quoted and padded
    // mark, the test would no longer cover that form.
    QVERIFY(spreadsheet.contains("\"#Exec unchecked\",,,,"));
    Csv csv;
    Entries original, copy;
    QVERIFY(csv.readCsv(QStringLiteral(VIMBREL_FIXTURES "/schedule-entry3-unchecked.csv"),
                        original.list));
    QString why;
    QVERIFY2(csv.readCsv(m_dir.write(QStringLiteral("saved.csv"), spreadsheet), copy.list, &why),
             qPrintable(why));
    // The report covers the latest read, the copy. Empty means that the padded mark was not
    // counted as a comment.
    QVERIFY(csv.loadReport().isEmpty());
    QCOMPARE(copy.list.size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(copy.list.at(i)->toRow(), original.list.at(i)->toRow());
    // toRow() carries no Exec state; a CsvRow holds it beside the items.
    QCOMPARE(rowsOf(copy.list), rowsOf(original.list));
    QList<bool> exec;
    for (const ScheduleEntry *e : std::as_const(copy.list)) {
        QVERIFY2(!e->hasErrors(), qPrintable(e->errors().join(u'\n')));
        exec << e->exec();
    }
    QCOMPARE(exec, (QList<bool>{true, true, false, true}));
    QCOMPARE(copy.list.at(2)->blocks(), 3); // the user blocks are the row's own
    QCOMPARE(copy.list.at(2)->selectedBlocks().node(3).startText, QStringLiteral("7412"));
}

void TestFileForms::uncheckedMarkForms_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::addColumn<bool>("unchecked");
    QTest::newRow("as written") << QByteArray("#Exec unchecked") << true;
    QTest::newRow("quoted") << QByteArray("\"#Exec unchecked\"") << true;
    QTest::newRow("quoted and padded") << QByteArray("\"#Exec unchecked\",,,,,,,,") << true;
    QTest::newRow("padded") << QByteArray("#Exec unchecked,,,") << true;
    QTest::newRow("blanks around") << QByteArray("  #Exec unchecked ,") << true;
    // The test appends the line feed, so this trailing CR makes the line end in CR LF.
    QTest::newRow("CR LF padded") << QByteArray("\"#Exec unchecked\",,\r") << true;
    // One non-empty item after the mark is enough to make the line an ordinary comment, and the
    // row below it stays checked.
    QTest::newRow("a comment with more items") << QByteArray("\"#Exec unchecked\",x,,") << false;
    QTest::newRow("another comment") << QByteArray("\"#Exec checked\",,,") << false;
}

void TestFileForms::uncheckedMarkForms()
{
    QFETCH(QByteArray, mark);
    QFETCH(bool, unchecked);
    Csv csv;
    Entries e;
    QVERIFY(csv.readCsv(m_dir.write(QStringLiteral("mark.csv"), mark + "\n" + Cu + Zn), e.list));
    QCOMPARE(e.list.size(), 2);
    QCOMPARE(e.list.at(0)->exec(), !unchecked);
    QVERIFY(e.list.at(1)->exec()); // the mark is for the next row only
    // A line taken as the mark is not reported; one that isn't counts as one comment. Either way
    // it gives no entry.
    QCOMPARE(csv.loadReport().count(CsvLoadReport::Comment), unchecked ? 0 : 1);
}

// Lines of commas alone are skipped without a report. A line with some text, such as ",S3,cut" in
// tst_schedulerows.cpp, does load as an entry.
void TestFileForms::paddedEmptyLinesAreNoEntries()
{
    Csv csv;
    Entries e;
    QVERIFY(
        csv.readCsv(m_dir.write(QStringLiteral("padded.csv"), Cu + ",,,,,,,,,\n,\n" + Zn), e.list));
    QCOMPARE(e.list.size(), 2);
    QVERIFY(csv.loadReport().isEmpty());
}

void TestFileForms::encodingsAndSeparators_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal"); // "" when the file reads as `Cu` and `Zn` in UTF-8
    auto utf16 = [](QStringConverter::Encoding encoding, const QByteArray &text) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        // The encoder returns a lazy proxy that refers to it; converting to QByteArray here does
        // the encoding before the local encoder is gone.
        return QByteArray(encoder(QString::fromUtf8(text)));
    };
    QTest::newRow("comma, UTF-8") << Cu + Zn << "";
    QTest::newRow("UTF-16 LE with BOM") << utf16(QStringConverter::Utf16LE, Cu + Zn) << "";
    QTest::newRow("UTF-16 BE with BOM") << utf16(QStringConverter::Utf16BE, Cu + Zn) << "";
    // Only the first row gets CR LF, so the file mixes both line ends.
    QTest::newRow("UTF-16 with CR LF")
        << utf16(QStringConverter::Utf16LE, QByteArray(Cu).replace("\n", "\r\n") + Zn) << "";
    QByteArray semicolons = Zn;
    semicolons.replace(',', ';');
    QTest::newRow("semicolon-separated")
        << Cu + semicolons
        << "line 2 has its items separated by semicolons, not by commas: save the schedule as "
           "comma-separated CSV (UTF-8) and load it again";
    QByteArray tabs = Cu;
    tabs.replace(',', '\t');
    // The time 1 becomes "1,5" in quotes, so the line does hold a comma, but not as a separator.
    QTest::newRow("tab-separated, measuring times with a comma")
        << QByteArray(tabs).replace("\t1\t4\t", "\t\"1,5\"\t4\t") + Zn
        << "line 1 has its items separated by tabs, not by commas: save the schedule as "
           "comma-separated CSV (UTF-8) and load it again";
    // The message is about tabs, not encoding: the text has to be decoded before its separators
    // are judged.
    QTest::newRow("UTF-16 and tab-separated")
        << utf16(QStringConverter::Utf16LE, tabs + Zn)
        << "line 1 has its items separated by tabs, not by commas: save the schedule as "
           "comma-separated CSV (UTF-8) and load it again";
    // The literal is split after \xe9 because the f that follows is a hex digit and would join the
    // escape. Even a comment line must be UTF-8.
    QTest::newRow("Latin-1") << QByteArray("# r\xe9"
                                           "f\xe9rence\n") +
                                    Cu + Zn
                             << "line 1 is not UTF-8 text (the file may be saved in Latin-1 or a "
                                "Windows code page): save the schedule as UTF-8 and load it again";
    // The replacement is case-sensitive: it changes the comment "quick" and leaves the scan type
    // "Quick" alone.
    QTest::newRow("Windows-1252 quotes in a row")
        << Cu + QByteArray(Zn).replace("quick", "\x93quick\x94")
        << "line 2 is not UTF-8 text (the file may be saved in Latin-1 or a Windows code page): "
           "save the schedule as UTF-8 and load it again";
}

void TestFileForms::encodingsAndSeparators()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    Csv csv;
    Entries read;
    QString why;
    const bool ok = csv.readCsv(m_dir.write(QStringLiteral("form.csv"), bytes), read.list, &why);
    QCOMPARE(ok, refusal.isEmpty());
    // Also checks that a successful read leaves the reason empty.
    QCOMPARE(why, refusal);
    if (!refusal.isEmpty())
        return;
    Entries expected;
    QVERIFY(csv.readCsv(m_dir.write(QStringLiteral("plain.csv"), Cu + Zn), expected.list));
    QCOMPARE(rowsOf(read.list), rowsOf(expected.list));
    // Without this, two empty lists would pass the comparison above.
    QCOMPARE(read.list.size(), 2);
}

void TestFileForms::savedTextsFullOfSeparatorsReadBack()
{
    // Whatever an entry's texts hold, the file we write is read back as written.
    Entries saved;
    auto *entry = new ScheduleEntry;
    // Listed before the first check, so that an early return still deletes the entry.
    saved.list << entry;
    entry->fromRow(Csv().readCsvLine(QString::fromLatin1(Cu.trimmed())));
    QVERIFY(!entry->hasErrors());
    // With the 18 tabs set below, these 30 semicolons each outnumber the 17 commas that separate
    // 18 columns, so a separator chosen by counting characters would be wrong.
    entry->setText(EntryField::Comment, QString(30, u';'));
    entry->setText(EntryField::SampleId,
                   QStringLiteral("a\tb\tc\td\te\tf\tg\th\ti\tj\tk\tl\tm\tn\to\tp\tq\tr\ts"));
    Csv csv;
    const QString path = m_dir.filePath(QStringLiteral("own.csv"));
    QVERIFY(csv.writeCsv(path, saved.list));
    Entries read;
    QString why;
    QVERIFY2(csv.readCsv(path, read.list, &why), qPrintable(why));
    QCOMPARE(rowsOf(read.list), rowsOf(saved.list));
}

// No GUI application is needed, since entries are data without widgets.
QTEST_GUILESS_MAIN(TestFileForms)
#include "tst_fileforms.moc"
