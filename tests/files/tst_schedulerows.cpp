// Schedule files as rows of entries: what a file gives back, and what it could not give.
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "config/configstore.h"
#include "config/tables.h"
#include "files/csv.h"
#include "schedule/scheduleentry.h"
#include "tests/filedir.h"
#include "xray/xraydatabase.h"

namespace
{
struct Entries {
    QList<ScheduleEntry *> list;
    ~Entries() { qDeleteAll(list); }
};

// Peak resident memory of this process in KiB, -1 when the system does not tell; the peak
// starts over from the present use when `reset`.
qint64 peakResidentKiB(bool reset = false)
{
    if (reset) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
            return -1;
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

#if defined(__SANITIZE_ADDRESS__)
#define TST_ROWS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TST_ROWS_ASAN 1
#endif
#endif

// Growth of the peak allowed while a huge file is read: AddressSanitizer keeps up to 256 MiB of
// freed memory in quarantine, plus its shadow and redzones (about 450 MiB in all, measured).
#ifdef TST_ROWS_ASAN
constexpr qint64 HugeFilePeakKiB = (48 + 640) * 1024;
#else
constexpr qint64 HugeFilePeakKiB = 48 * 1024;
#endif

// Lines of a file that give at least one item: each becomes an entry or is named in the report.
qsizetype linesWithItems(const QByteArray &bytes)
{
    qsizetype n = 0;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && line.trimmed() != "#Exec unchecked")
            ++n;
    }
    return n;
}
} // namespace

class TestScheduleRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void cutLineIsAnErrorNamingItsLine();
    void exampleScheduleLoadsWhole();
    void uncheckedEntriesStayUnchecked();
    void uncheckedMarkBelongsToTheNextRowOnly();
    void lineBreakNeverSplitsARow();
    void loadReportNamesWhatWasNotTaken();
    void rowsPastTheLimitAreCounted();
    void millionRowsLoadTheLimitAndCountTheRest();
    void randomBytesAreEntriesOrNamedInTheReport();

private:
    FileDir m_dir;
};

void TestScheduleRows::initTestCase()
{
    ConfigStore config;
    QVERIFY(config.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    QVERIFY(m_dir.isValid());
}

void TestScheduleRows::cutLineIsAnErrorNamingItsLine()
{
    // A ZnO entry cut part-way must not run with the defaults of a new entry (copper).
    const QString path = m_dir.write(
        QStringLiteral("cut.csv"), "# two entries\n"
                                   "1,Cu,c,,cu.dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,60,4,eV\n"
                                   "\n"
                                   "2,ZnO,second,Zn foil,zn.dat\n");
    Csv csv;
    Entries e;
    QVERIFY(csv.readCsv(path, e.list));
    QCOMPARE(e.list.size(), 2);
    QVERIFY(!e.list[0]->hasErrors());
    QVERIFY(e.list[1]->hasErrors());
    QCOMPARE(e.list[1]->rowErrors(),
             QStringList{QStringLiteral(
                 "Line 4 ends after column 5 (File Name); it needs 18 columns: the values "
                 "after it are not from the row, complete them.")});
    QCOMPARE(e.list[1]->mark(EntryField::TargetElm), FieldMark::Error);
}

void TestScheduleRows::exampleScheduleLoadsWhole()
{
    Csv csv;
    Entries e;
    QVERIFY(csv.readCsv(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/schedule.csv"), e.list));
    QCOMPARE(e.list.size(), 4);
    for (ScheduleEntry *entry : e.list) {
        QVERIFY2(!entry->hasErrors(), qPrintable(entry->errors().join(u'\n')));
        QCOMPARE(entry->rowWarnings(), QStringList());
    }
}

static QList<bool> execStates(const QList<ScheduleEntry *> &entries)
{
    QList<bool> states;
    for (ScheduleEntry *e : entries)
        states << e->exec();
    return states;
}

void TestScheduleRows::uncheckedEntriesStayUnchecked()
{
    Csv csv;
    Entries saved;
    for (int k = 0; k < 4; ++k) {
        saved.list << new ScheduleEntry;
        saved.list.last()->setText(EntryField::HolderNo, QString::number(k + 1));
    }
    saved.list[1]->setExec(false);
    saved.list[3]->setExec(false);
    const QString path = m_dir.filePath(QStringLiteral("exec.csv"));
    QVERIFY(csv.writeCsv(path, saved.list));

    // The row layout stays: one mark line of the comment form before each unchecked row.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(1), QStringLiteral("#Exec unchecked"));
    QCOMPARE(lines.at(4), QStringLiteral("#Exec unchecked"));
    QCOMPARE(csv.readCsvLine(lines.at(2)).first(),
             QStringLiteral("2")); // the row itself, unchanged
    QVERIFY(csv.readCsvLine(lines.at(1)).first().startsWith(u'#'));

    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(execStates(loaded.list), (QList<bool>{true, false, true, false}));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(loaded.list[k]->toRow(), saved.list[k]->toRow());
}

void TestScheduleRows::uncheckedMarkBelongsToTheNextRowOnly()
{
    const QByteArray row = "1,Cu,c,,cu.dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,60,4,eV\n";
    const QString path =
        m_dir.write(QStringLiteral("marks.csv"),
                    "#Exec unchecked\n" + row +               // unchecked
                        "#Exec unchecked\n# a note\n" + row + // the note came between
                        row + "#Exec unchecked\n");           // a mark at the end
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(execStates(loaded.list), (QList<bool>{false, true, true}));
    Entries again;
    QVERIFY(csv.readCsv(path, again.list)); // a mark left at the end does not reach the next file
    QCOMPARE(execStates(again.list), (QList<bool>{false, true, true}));
}

void TestScheduleRows::lineBreakNeverSplitsARow()
{
    Csv csv;
    QString text;
    QTextStream out(&text);
    csv.writeCsvLine(out,
                     {QStringLiteral("1"), QStringLiteral("a\nb"), QStringLiteral("c\r\nd, e")});
    QCOMPARE(text, QStringLiteral("1,a b,\"c d, e\"\n"));

    Entries saved;
    saved.list << new ScheduleEntry << new ScheduleEntry;
    saved.list[0]->setText(EntryField::Comment, QStringLiteral("pasted\nover two lines"));
    const QString path = m_dir.filePath(QStringLiteral("breaks.csv"));
    QVERIFY(csv.writeCsv(path, saved.list));
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(loaded.list.size(), 2);
    QCOMPARE(loaded.list[0]->text(EntryField::Comment), QStringLiteral("pasted over two lines"));
}

void TestScheduleRows::loadReportNamesWhatWasNotTaken()
{
    const QByteArray row = "1,Cu,c,,cu.dat,Cu,K,N,N,-,Quick,Trans,Standard,XAFS,,60,4,eV\n";
    // A run report loaded by mistake: its header and entry lines are no schedule rows.
    const QByteArray report =
        "kind,entry,sample id,holder,element-edge,data file,start,end,duration s,"
        "estimate s,result,message\n"
        "entry,1,CuFoil,1,Cu-K,rec_cu1,2026-01-01 10:00:00,2026-01-01 10:05:00,300,,ended well,\n";
    const QString path = m_dir.write(QStringLiteral("mixed.csv"),
                                     "# my schedule\n" + row + "\"#2\",ZnO\n" +
                                         QByteArray(Csv::MaxLineLength + 10, 'x') +
                                         "\n#Exec unchecked\n" + row + report + ",S3,cut\n");
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    QCOMPARE(loaded.list.size(), 3);
    const CsvLoadReport &r = csv.loadReport();
    QCOMPARE(r.lines(CsvLoadReport::Comment), (QList<int>{1, 3}));
    QCOMPARE(r.lines(CsvLoadReport::Overlong), QList<int>{4});
    QCOMPARE(r.lines(CsvLoadReport::NotRow), (QList<int>{7, 8}));
    QCOMPARE(r.lines(CsvLoadReport::PastLimit), QList<int>());
    QCOMPARE(r.texts(Csv::MaxEntries, Csv::MaxLineLength),
             (QStringList{
                 QStringLiteral(
                     "Lines read as comments (first item beginning with \"#\"): 2 (lines 1, 3)"),
                 QStringLiteral("Lines that are no schedule rows, not loaded: 2 (lines 7-8)"),
                 QStringLiteral("Lines longer than 1 MiB, not loaded: 1 (lines 4)")}));
    // A new read starts a new report.
    QVERIFY(csv.readCsv(m_dir.write(QStringLiteral("plain.csv"), row), loaded.list));
    QVERIFY(csv.loadReport().isEmpty());
}

void TestScheduleRows::rowsPastTheLimitAreCounted()
{
    // As 100,005 rows against the limit of 100,000, made small: every row past it is named.
    QByteArray rows = "# 25 rows\n";
    for (int k = 1; k <= 25; ++k)
        rows += QByteArray::number(k) + ",S\n";
    Csv csv;
    QCOMPARE(csv.entryLimit(), Csv::MaxEntries);
    csv.setEntryLimit(20);
    Entries loaded;
    QVERIFY(csv.readCsv(m_dir.write(QStringLiteral("many.csv"), rows), loaded.list));
    QCOMPARE(loaded.list.size(), 20);
    QCOMPARE(loaded.list.last()->text(EntryField::HolderNo), QStringLiteral("20"));
    const CsvLoadReport &r = csv.loadReport();
    QCOMPARE(r.lines(CsvLoadReport::PastLimit), (QList<int>{22, 23, 24, 25, 26}));
    QCOMPARE(
        r.texts(csv.entryLimit(), Csv::MaxLineLength).last(),
        QStringLiteral(
            "Rows past the limit of 20 entries, not loaded: 5 (lines 22-26). Saving this schedule "
            "does not keep them."));
    QCOMPARE(CsvLoadReport::lineList({1, 3, 4, 5, 9, 11, 12}, 2),
             QStringLiteral("1, 3-5 and 3 more"));
}

void TestScheduleRows::millionRowsLoadTheLimitAndCountTheRest()
{
    constexpr int Lines = 1000000;
    constexpr int Limit = 1000; // the default limit's entries would only make the test slow
    QByteArray rows;
    rows.reserve(Lines * 12);
    for (int k = 1; k <= Lines; ++k) {
        rows += QByteArray::number(k % 40 + 1);
        rows += k % 3 ? ",Cu,c,,cu.dat,Cu,K\n" : ",S\n";
    }
    const QString path = m_dir.write(QStringLiteral("million.csv"), rows);
    rows = QByteArray();
    if (peakResidentKiB(true) < 0)
        QSKIP("the system does not report peak memory");
    const qint64 before = peakResidentKiB();
    Csv csv;
    csv.setEntryLimit(Limit);
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    const qint64 grown = peakResidentKiB() - before;
    QCOMPARE(loaded.list.size(), Limit);
    const CsvLoadReport &r = csv.loadReport();
    QCOMPARE(r.count(CsvLoadReport::PastLimit), Lines - Limit);
    QCOMPARE(
        r.texts(Limit, Csv::MaxLineLength),
        QStringList{QStringLiteral("Rows past the limit of 1000 entries, not loaded: 999000 (lines "
                                   "1001-1000000). Saving this schedule does not keep them.")});
    // The lines past the limit are counted, not held: far less than the file itself.
    QVERIFY2(grown < HugeFilePeakKiB, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grown)));
}

void TestScheduleRows::randomBytesAreEntriesOrNamedInTheReport()
{
    QByteArray junk(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(1207);
    for (char &c : junk)
        c = char(rng.bounded(256));
    // As UTF-8 text separated by commas: other bytes and separators refuse the whole file.
    junk = QString::fromLatin1(junk.replace(';', 'x').replace('\t', 'x')).toUtf8();
    const QString path = m_dir.write(QStringLiteral("random.bin"), junk);
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path, loaded.list));
    const CsvLoadReport &r = csv.loadReport();
    qsizetype named = 0;
    for (int kind = 0; kind < CsvLoadReport::KindCount; ++kind)
        named += r.count(CsvLoadReport::Kind(kind));
    QCOMPARE(loaded.list.size() + named, linesWithItems(junk));
    QVERIFY(r.count(CsvLoadReport::NotRow) > 0);
    for (const ScheduleEntry *e : loaded.list)
        QVERIFY(e->toRow().size() >= 18); // each one a whole entry
    // Scattered lines are counted beyond the runs kept, and the text says how many.
    CsvLoadReport scattered;
    for (int line = 1; line <= 4 * CsvLoadReport::KeptRuns; line += 2)
        scattered.add(CsvLoadReport::NotRow, line);
    QCOMPARE(scattered.count(CsvLoadReport::NotRow), 2 * CsvLoadReport::KeptRuns);
    QCOMPARE(scattered.lines(CsvLoadReport::NotRow).size(), CsvLoadReport::KeptRuns);
    QCOMPARE(CsvLoadReport::lineList(QList<int>{1, 3, 5}, 2), QStringLiteral("1, 3 and 1 more"));
    QVERIFY(scattered.texts(Csv::MaxEntries, Csv::MaxLineLength)
                .first()
                .endsWith(QStringLiteral("15 and %1 more)").arg(2 * CsvLoadReport::KeptRuns - 8)));
}

QTEST_MAIN(TestScheduleRows)
#include "tst_schedulerows.moc"
