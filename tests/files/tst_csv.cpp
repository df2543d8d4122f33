/*
 * Checks that schedule entries survive the way to CSV text and back, through files and through
 * open devices, and that unusable input or places are refused without loss. initTestCase loads the
 * tables and the X-ray data once, before the other tests run. Tests write their input into one
 * shared temporary folder, read it into an Entries object, which owns what the reader appends, and
 * compare the sample IDs or whole rows. The helpers in front measure peak memory, cap the file
 * size and gather all results of one read, so that a file and a device can be compared.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <csignal>
#include <numeric>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/configstore.h"
#include "config/tables.h"
#include "files/csv.h"
#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

namespace
{
// Peak resident memory of this process in KiB, -1 when the system does not tell.
qint64 peakResidentKiB()
{
    // The wanted line looks like "VmHWM:   5120 kB": cutting 6 characters drops the label,
    // trimming leaves "5120 kB", and the first word is the number.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Starts the peak over from the present use; false when the system cannot.
bool resetPeakResident()
{
    // On Linux, writing 5 to this file sets the peak resident size back to the current one.
    // Without that, the peak of an earlier test could hide any growth.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

#if defined(__SANITIZE_ADDRESS__)
#define TST_CSV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// GCC defines the macro tested above, while Clang answers through __has_feature. The test is
// nested because a preprocessor without __has_feature could not parse the call in the same
// condition.
#define TST_CSV_ASAN 1
#endif
#endif

// Growth of the peak allowed while a line is passed over in pieces. AddressSanitizer keeps
// up to 256 MiB of freed pieces in quarantine (plus their shadow) before reusing memory.
#ifdef TST_CSV_ASAN
constexpr qint64 PiecesPeakKiB = (64 + 256 + 32) * 1024;
#else
// 65536 KiB. The sanitizer's bound comes to 352 MiB, still below the 512 MiB of a line held whole,
// so the check can tell the two apart in both builds.
constexpr qint64 PiecesPeakKiB = 64 * 1024;
#endif

// An unreadable file and an empty one both give an empty array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces old content, and closes the file on return so the caller can read it at once. A failing
// QVERIFY marks the test as failed but returns only from this helper, not from the test.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Owns the entries of one test.
struct Entries {
    // Plain pointers, because readCsv appends the entries it creates to such a list; the
    // destructor deletes those as well as the ones made by add().
    QList<ScheduleEntry *> list;
    ~Entries() { qDeleteAll(list); }
    ScheduleEntry *add(const QString &holder, const QString &sampleId,
                       const QString &comment = QString())
    {
        auto *e = new ScheduleEntry;
        e->setText(EntryField::HolderNo, holder);
        e->setText(EntryField::SampleId, sampleId);
        // Null and empty differ here: an omitted comment is null and leaves the entry's default,
        // while an empty one is set like any other text.
        if (!comment.isNull())
            e->setText(EntryField::Comment, comment);
        // The list owns the entry from here on; the returned pointer is only for further changes,
        // such as setExec().
        list << e;
        return e;
    }
    QStringList sampleIds() const
    {
        QStringList ids;
        for (ScheduleEntry *e : list)
            ids << e->text(EntryField::SampleId);
        return ids;
    }
};

// Writes fail once the file reaches `bytes`, also for root (who ignores permissions).
struct FileSizeLimit {
    rlimit old{};
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process. Ignored, it lets the write return an
        // error that the code under test can handle. The signal stays ignored after this object is
        // gone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old); }
};

// A buffer that says it is sequential, as a pipe or a socket does.
class SequentialBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    bool isSequential() const override { return true; }
};

// What a read took and left: the rows, every kind of skipped line and the progress told.
struct ReadResult {
    QList<CsvRow> rows;
    QList<QList<int>> reported;
    QList<qsizetype> counts;
    QList<qint64> progress;
};

// Source is either a path or an open buffer, and its type picks the readCsv overload; everything
// after that is the same for both. A refused read gives an empty result.
template <typename Source> ReadResult readFrom(Source &&source, int limit)
{
    Csv csv;
    csv.setEntryLimit(limit);
    Entries loaded;
    ReadResult r;
    const auto told = [&r](qint64 done, qint64 total) {
        // Each call adds two numbers, done and total, to one flat list, so two reads match only if
        // they reported the same steps in the same order.
        r.progress << done << total;
        return true;
    };
    if (!csv.readCsv(source, loaded.list, nullptr, told))
        return r;
    // Taken while the entries still exist: they are deleted with `loaded` when this function
    // returns.
    r.rows = Csv::rowsOf(loaded.list);
    // Walks the kinds by number up to KindCount, so each kind fills the same position in both
    // lists.
    for (int kind = 0; kind < CsvLoadReport::KindCount; ++kind) {
        r.reported << csv.loadReport().lines(CsvLoadReport::Kind(kind));
        r.counts << csv.loadReport().count(CsvLoadReport::Kind(kind));
    }
    return r;
}
} // namespace

class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void threeEntriesGiveThreeLinesWithoutHeader();
    void itemsRoundTrip_data();
    void itemsRoundTrip();
    void readCsvLine_data();
    void readCsvLine();
    void trailingEmptyItemKeepsTheFieldDefault();
    void commentAndEmptyLinesAreSkipped();
    void loadAppendsAfterExistingEntries();
    void savingTwiceKeepsOnlyTheSecond();
    void appendKeepsOldLines();
    void missingFileAddsNothing();
    void byteOrderMark();
    void deviceIsNotRead();
    void unwritablePlaces_data();
    void unwritablePlaces();
    void failedSaveLeavesTheOldFile();
    void pipeIsNeitherWrittenNorReplaced();
    void junkLoadsWithoutCrash();
    void hugeLineIsSkipped();
    void longLineOfManyItemsIsSplitInOnePass();
    void lineWithoutEndIsNotHeldWhole();
    void deviceReadsAsTheFile_data();
    void deviceReadsAsTheFile();
    void deviceWritesAsTheFile();
    void unusableDevicesAreRefused_data();
    void unusableDevicesAreRefused();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestCsv::initTestCase()
{
    QVERIFY(m_dir.isValid());
    ConfigStore config;
    // VIMBREL_FIXTURES is a string literal set by the build and joined with the file name at
    // compile time.
    QVERIFY(config.readFile(QStringLiteral(VIMBREL_FIXTURES "/csv-tables.cfg")));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    // The leading colon means the data comes from the resources built into the program, not from
    // the disk. If a check in initTestCase fails, QtTest does not run the test functions.
    QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
}

void TestCsv::threeEntriesGiveThreeLinesWithoutHeader()
{
    Entries es;
    es.add("1", "A");
    es.add("2", "B");
    es.add("3", "C");
    Csv csv;
    QString why;
    QVERIFY(csv.writeCsv(path("three.csv"), es.list, &why));
    const QByteArray bytes = readAll(path("three.csv"));
    QVERIFY(bytes.endsWith("\n"));
    QVERIFY(!bytes.endsWith("\n\n"));
    // Without dropping the final line end, split would give a fourth, empty piece.
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("1,A,"));
    QVERIFY(lines[1].startsWith("2,B,"));
    QVERIFY(lines[2].startsWith("3,C,"));
    // Counting by bare commas works only while no item holds a comma itself.
    QCOMPARE(QString::fromUtf8(lines[0]).split(u',').size(), es.list[0]->toRow().size());
}

void TestCsv::itemsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("comma") << "a,b";
    QTest::newRow("quote") << "say \"hi\"";
    QTest::newRow("quote and comma") << "\",\"";
    QTest::newRow("blanks") << "  two  blanks  ";
    QTest::newRow("non-ASCII") << QString::fromUtf8("銅の参照 Ä ö €");
    QTest::newRow("empty") << "";
    // The hash is in the second and later items; the line itself begins with the holder number 1.
    QTest::newRow("hash") << "#not a comment";
}

void TestCsv::itemsRoundTrip()
{
    QFETCH(QString, text);
    Entries saved;
    saved.add("1", text, text);
    // Shows that the first row ends where it should: a quote left open there would swallow this
    // one.
    saved.add("2", "after", "after");
    Csv csv;
    QVERIFY(csv.writeCsv(path("roundtrip.csv"), saved.list));
    Entries loaded;
    QVERIFY(csv.readCsv(path("roundtrip.csv"), loaded.list));
    QCOMPARE(loaded.list.size(), 2);
    QCOMPARE(loaded.list[0]->text(EntryField::SampleId), text);
    QCOMPARE(loaded.list[0]->text(EntryField::Comment), text);
    QCOMPARE(loaded.list[1]->text(EntryField::SampleId), QStringLiteral("after"));
}

void TestCsv::readCsvLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("items");
    // No characters give no items, while the row of blanks below gives one item, kept untrimmed.
    QTest::newRow("empty line") << "" << QStringList();
    QTest::newRow("empty middle") << "a,,b" << QStringList{"a", "", "b"};
    // A comma ends an item but does not start a new one at the end of the line: "a,b," has two
    // items, "a,,b" has three.
    QTest::newRow("trailing comma") << "a,b," << QStringList{"a", "b"};
    QTest::newRow("blanks are an item") << "   " << QStringList{"   "};
    QTest::newRow("quoted comma") << "\"a,b\",c" << QStringList{"a,b", "c"};
    // The outer quotes go and the doubled one inside becomes a single quote: x"y.
    QTest::newRow("doubled quote") << "\"x\"\"y\"" << QStringList{"x\"y"};
}

void TestCsv::readCsvLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, items);
    Csv csv;
    QCOMPARE(csv.readCsvLine(line), items);
}

void TestCsv::trailingEmptyItemKeepsTheFieldDefault()
{
    // The first comma ends "7", the second ends an empty item, and nothing follows it, so the row
    // has two items and the comment is never set.
    writeAll(path("trailing.csv"), "7,,\n");
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path("trailing.csv"), loaded.list));
    QCOMPARE(loaded.list.size(), 1);
    QCOMPARE(loaded.list[0]->text(EntryField::HolderNo), QStringLiteral("7"));
    QCOMPARE(loaded.list[0]->text(EntryField::SampleId), QString()); // the empty item is applied
    QCOMPARE(loaded.list[0]->text(EntryField::Comment),
             ScheduleEntry().text(EntryField::Comment)); // not reached
}

void TestCsv::commentAndEmptyLinesAreSkipped()
{
    // Seven lines, three entries. The quoted comment is skipped because its first item starts with
    // # once the quotes are off. The row ending in \r\n must give "S1" without the carriage
    // return.
    writeAll(path("comments.csv"), "# a comment\n"
                                   "\"# quoted comment\",5\n"
                                   "\n"
                                   "1,S1\r\n"
                                   "#,\n"
                                   "   \n"
                                   "2,S2\n");
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path("comments.csv"), loaded.list));
    // The line of blanks is one item, so it is an entry (with blanks as holder number).
    QCOMPARE(loaded.sampleIds(),
             (QStringList{"S1", ScheduleEntry().text(EntryField::SampleId), "S2"}));
    QCOMPARE(loaded.list[1]->text(EntryField::HolderNo), QStringLiteral("   "));
}

void TestCsv::loadAppendsAfterExistingEntries()
{
    writeAll(path("three-more.csv"), "1,N1\n2,N2\n3,N3\n");
    Csv csv;
    Entries es;
    es.add("8", "M1");
    es.add("9", "M2");
    // The list is extended, not replaced, and the entries already in it keep their places in
    // front.
    QVERIFY(csv.readCsv(path("three-more.csv"), es.list));
    QCOMPARE(es.sampleIds(), (QStringList{"M1", "M2", "N1", "N2", "N3"}));
}

void TestCsv::savingTwiceKeepsOnlyTheSecond()
{
    Csv csv;
    Entries first;
    first.add("1", "First");
    first.add("2", "First2");
    QVERIFY(csv.writeCsv(path("twice.csv"), first.list));
    Entries second;
    second.add("3", "Second");
    // The second schedule is shorter than the first, so bytes left over from the earlier save
    // would show up as an extra row.
    QVERIFY(csv.writeCsv(path("twice.csv"), second.list));
    Entries loaded;
    QVERIFY(csv.readCsv(path("twice.csv"), loaded.list));
    QCOMPARE(loaded.sampleIds(), QStringList{"Second"});
}

void TestCsv::appendKeepsOldLines()
{
    Csv csv;
    Entries es;
    es.add("1", "New");
    QVERIFY(csv.appendCsv(path("append-missing.csv"), es.list)); // created when missing
    QCOMPARE(readAll(path("append-missing.csv")).count('\n'), 1);

    writeAll(path("append.csv"), "1,Old1\n2,Old2"); // no line end after the last line
    // The missing line end has to be added first; otherwise the last old row and the new one would
    // run together as "2,Old21,New".
    QVERIFY(csv.appendCsv(path("append.csv"), es.list));
    Entries loaded;
    QVERIFY(csv.readCsv(path("append.csv"), loaded.list));
    QCOMPARE(loaded.sampleIds(), (QStringList{"Old1", "Old2", "New"}));
}

void TestCsv::missingFileAddsNothing()
{
    Csv csv;
    Entries es;
    es.add("1", "Kept");
    QString why;
    // Must come before the call that logs. It also makes the test fail if the message does not
    // appear.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Can't open %1").arg(path("nothing.csv"))));
    QVERIFY(!csv.readCsv(path("nothing.csv"), es.list, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(es.sampleIds(), QStringList{"Kept"});
}

void TestCsv::byteOrderMark()
{
    Csv csv;
    Entries es;
    // One character outside ASCII, two bytes in UTF-8 (c3 85), so the check below shows the
    // encoding as well as the absent mark.
    es.add("1", QString::fromUtf8("Å"));
    QVERIFY(csv.writeCsv(path("nobom.csv"), es.list));
    QVERIFY(readAll(path("nobom.csv")).startsWith("1,\xc3\x85,")); // written without one

    // The literal is split because a hex escape takes all hex digits that follow: "\xbf5" would be
    // read as one escape.
    writeAll(path("bom.csv"), "\xef\xbb\xbf"
                              "5,S5\n6,S6\n");
    Entries loaded;
    QVERIFY(csv.readCsv(path("bom.csv"), loaded.list));
    QCOMPARE(loaded.sampleIds(), (QStringList{"S5", "S6"}));
    QCOMPARE(loaded.list[0]->text(EntryField::HolderNo), QStringLiteral("5")); // not "\ufeff5"
}

void TestCsv::deviceIsNotRead()
{
    Csv csv;
    Entries loaded;
    QString why;
    QTest::ignoreMessage(QtDebugMsg, "Can't open /dev/zero");
    QVERIFY(!csv.readCsv(QStringLiteral("/dev/zero"), loaded.list, &why)); // would never end
    QVERIFY(!why.isEmpty());
    QVERIFY(loaded.list.isEmpty());
}

void TestCsv::unwritablePlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing folder") << "no/such/folder/s.csv";
    QTest::newRow("a directory") << "adir";
}

void TestCsv::unwritablePlaces()
{
    QFETCH(QString, name);
    // mkpath also succeeds when the directory exists, so each data row can call it.
    QVERIFY(QDir(m_dir.path()).mkpath("adir"));
    Csv csv;
    Entries es;
    es.add("1", "A");
    QString why;
    QVERIFY(!csv.writeCsv(path(name), es.list, &why));
    QVERIFY2(!why.isEmpty(), "the reason is given");
    Entries loaded;
    QVERIFY(!csv.readCsv(path(name), loaded.list, &why));
    QVERIFY(loaded.list.isEmpty());
}

void TestCsv::failedSaveLeavesTheOldFile()
{
    Csv csv;
    Entries old;
    old.add("1", "Old");
    QVERIFY(csv.writeCsv(path("kept.csv"), old.list));
    const QByteArray before = readAll(path("kept.csv"));

    Entries big;
    // Twenty rows against the single one saved before, so the new text cannot fit within the old
    // size plus 10 bytes.
    for (int i = 0; i < 20; ++i)
        big.add(QString::number(i + 1), QStringLiteral("Bigger%1").arg(i));
    QString why;
    {
        // The block ends the limit before the checks below, so that nothing else the process
        // writes, such as the test log, runs into it.
        FileSizeLimit limit(before.size() + 10); // too small for the new schedule
        QVERIFY(!csv.writeCsv(path("kept.csv"), big.list, &why));
    }
    QVERIFY(!why.isEmpty());
    QCOMPARE(readAll(path("kept.csv")), before);
    // Nothing half-written is left next to it.
    const QStringList left = QDir(m_dir.path()).entryList({"kept.csv*"}, QDir::Files);
    // The trailing * in the pattern also finds temporary files that are named after the target
    // with something added.
    QCOMPARE(left, QStringList{"kept.csv"});
}

void TestCsv::pipeIsNeitherWrittenNorReplaced()
{
    const QString name = path("schedule.fifo");
    QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
    Csv csv;
    Entries es;
    es.add("1", "A");
    QString why;
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Can't open %1 to write").arg(name)));
    // Opening a pipe to write can block until somebody reads it, so the refusal has to come from
    // what kind of file it is.
    QVERIFY(!csv.writeCsv(name, es.list, &why));
    QVERIFY(!why.isEmpty());
    why.clear();
    // Opening it to keep its lines would wait for a writer for good.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("Can't open %1 to append").arg(name)));
    QVERIFY(!csv.appendCsv(name, es.list, &why));
    QVERIFY(!why.isEmpty());
    const QFileInfo after(name);
    QVERIFY(after.exists());
    QVERIFY2(!after.isFile(), "the pipe is still a pipe, not replaced by a saved file");
    QFile::remove(name);
}

void TestCsv::junkLoadsWithoutCrash()
{
    QByteArray junk(256 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same junk on each run, so a failure can be repeated.
    QRandomGenerator rng(9809);
    for (char &c : junk) {
        c = char(rng.bounded(256));
        // Removes chance line ends, so that the loop below alone decides how many there are.
        if (c == '\n')
            c = 'x';
    }
    // Line ends at 4096, 12288 and so on, below 262144: 32 of them, hence the limit of 33 lines
    // checked further down.
    for (int i = 4096; i < junk.size(); i += 8192)
        junk[i] = '\n'; // a few dozen lines
    // Bytes that are not UTF-8 refuse the file, as do lines separated by semicolons or tabs;
    // the same junk as UTF-8 text separated by commas goes through the rows.
    writeAll(path("junk.bin"), junk);
    Csv csv;
    Entries loaded;
    QString why;
    QVERIFY(!csv.readCsv(path("junk.bin"), loaded.list, &why));
    QVERIFY2(why.contains(QLatin1String("is not UTF-8 text")), qPrintable(why));
    junk.replace(';', 'x').replace('\t', 'x');
    // Latin-1 turns each byte into one character, so the result is valid UTF-8 whatever the bytes
    // were.
    writeAll(path("junk.bin"), QString::fromLatin1(junk).toUtf8());
    // Clearing a list of pointers does not delete what they point to, so that comes first; the
    // count below then covers the second read alone.
    qDeleteAll(loaded.list);
    loaded.list.clear();
    QVERIFY(csv.readCsv(path("junk.bin"), loaded.list));
    QVERIFY(loaded.list.size() <= 33);
    for (ScheduleEntry *e : loaded.list)
        QVERIFY(e->toRow().size() >= 18); // each one a whole entry
}

void TestCsv::hugeLineIsSkipped()
{
    // One line of 3 MiB. The row behind it must still load, so the reader has to find the end of
    // the line it gives up and go on from there.
    QByteArray huge(3 * 1024 * 1024, 'a');
    writeAll(path("huge.csv"), huge + "\n1,After\n");
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(path("huge.csv"), loaded.list));
    QCOMPARE(loaded.sampleIds(), QStringList{"After"});
}

void TestCsv::longLineOfManyItemsIsSplitInOnePass()
{
    // Under the line bound, but 400,000 items: taking each item off a copy of the rest of the
    // line would move hundreds of gigabytes.
    constexpr int Items = 400000;
    // One character plus 399,999 pairs of ",x" makes 799,999 characters, just within the space
    // reserved.
    QByteArray line = "1";
    line.reserve(2 * Items);
    for (int i = 1; i < Items; ++i)
        line += ",x";
    QVERIFY(line.size() < Csv::MaxLineLength);
    Csv csv;
    const QStringList items = csv.readCsvLine(QString::fromLatin1(line));
    QCOMPARE(items.size(), Items);
    QCOMPARE(items.first(), QStringLiteral("1"));
    QCOMPARE(items.last(), QStringLiteral("x"));
    // Quoted items in such a line are split in the same pass.
    const QStringList quoted = csv.readCsvLine(QStringLiteral("\"a,\"\"b\",c,\"d\"tail,e,\"open"));
    // Text between a closing quote and the next comma is dropped, so "d"tail gives d. A quote that
    // is never closed runs to the end of the line.
    QCOMPARE(quoted, (QStringList{"a,\"b", "c", "d", "e", "open"}));

    writeAll(path("many-items.csv"), line + "\n2,After\n");
    Entries loaded;
    QVERIFY(csv.readCsv(path("many-items.csv"), loaded.list));
    // Items beyond the fields of an entry do not make the row invalid: its second item, x, is
    // still the sample ID.
    QCOMPARE(loaded.sampleIds(), (QStringList{"x", "After"}));
}

void TestCsv::lineWithoutEndIsNotHeldWhole()
{
    // 256 MiB without a line end (a sparse file: no disk is used), then one real row.
    const QString name = path("no-line-ends.img");
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(256LL * 1024 * 1024));
        // resize() does not move the position, so without this the row would be written at the
        // start of the file.
        QVERIFY(f.seek(f.size()));
        f.write("\n1,After\n");
    }
    // The reset must work as well as the reading, since only a peak that starts from present use
    // can show what this one load added.
    if (!resetPeakResident() || peakResidentKiB() < 0)
        QSKIP("the system does not report peak memory");
    const qint64 before = peakResidentKiB();
    Csv csv;
    Entries loaded;
    QVERIFY(csv.readCsv(name, loaded.list));
    const qint64 grown = peakResidentKiB() - before;
    QFile::remove(name);
    QCOMPARE(loaded.sampleIds(), QStringList{"After"});
    // Held whole, the line would take 512 MiB as text alone.
    QVERIFY2(grown < PiecesPeakKiB, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grown)));
}

void TestCsv::deviceReadsAsTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("skipped");
    // Two characters for "1," and the rest x make exactly MaxLineLength. The bound rows below end
    // in \r\n, so the carriage return must not count towards the length; one more x puts the line
    // over.
    const QByteArray atBound = "1," + QByteArray(Csv::MaxLineLength - 2, 'x');
    // S1, S2 and S3 load, the last without a line end. Of the three other lines only one is
    // expected in the skipped counts.
    QTest::newRow("marks, comments, no last line end")
        << QByteArray("1,S1\n#Exec unchecked\n2,S2\r\n# note\n\n3,S3") << 10 << 3 << 1;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                   "5,S5\n6,S6\n")
                                     << 10 << 2 << 0;
    QTest::newRow("no schedule row") << QByteArray("Report of a run,5,6\n1,A\n") << 10 << 1 << 1;
    // With a limit of 2, A and B are loaded while C and D are counted as skipped.
    QTest::newRow("past the limit") << QByteArray("1,A\n2,B\n3,C\n4,D\n") << 2 << 2 << 2;
    QTest::newRow("a line at the bound") << atBound + "\r\n2,B\n" << 10 << 2 << 0;
    QTest::newRow("a line over the bound") << atBound + "x\r\n2,B\n" << 10 << 1 << 1;
}

void TestCsv::deviceReadsAsTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(int, entries);
    QFETCH(int, skipped);
    writeAll(path("device.csv"), bytes);
    const ReadResult fromFile = readFrom(path("device.csv"), limit);
    // The buffer reads straight from `bytes`, so that array must outlive it and stay unchanged
    // during the read.
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const ReadResult fromDevice = readFrom(buffer, limit);
    QCOMPARE(fromFile.rows.size(), entries);
    // Adds up the counts of all kinds, so the data rows need only one number for the lines left
    // out.
    QCOMPARE(std::accumulate(fromFile.counts.cbegin(), fromFile.counts.cend(), qsizetype(0)),
             qsizetype(skipped));
    QCOMPARE(fromDevice.rows, fromFile.rows);
    QCOMPARE(fromDevice.reported, fromFile.reported);
    QCOMPARE(fromDevice.counts, fromFile.counts);
    // Equal pairs of done and total mean that the device, too, reports its progress against the
    // full size.
    QCOMPARE(fromDevice.progress, fromFile.progress);
}

void TestCsv::deviceWritesAsTheFile()
{
    Entries es;
    es.add("1", "a,\"b\"", QString::fromUtf8("銅 Ä"));
    // Switched off so that the unchecked mark has to be written; the last check makes sure that
    // the compared bytes contain it.
    es.add("2", "#second")->setExec(false);
    Csv csv;
    QVERIFY(csv.writeCsv(path("written.csv"), es.list));
    QBuffer buffer;
    // The caller opens the device; writeCsv takes it as it is.
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(csv.writeCsv(buffer, es.list));
    QCOMPARE(buffer.data(), readAll(path("written.csv")));
    QVERIFY(buffer.data().contains(Csv::UncheckedMark.toUtf8()));
}

void TestCsv::unusableDevicesAreRefused_data()
{
    QTest::addColumn<bool>("sequential");
    // Carried as a plain int, which needs no registration as a metatype, and cast back to OpenMode
    // before use.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("writable");
    QTest::newRow("closed") << false << int(QIODevice::NotOpen) << false << false;
    QTest::newRow("read only") << false << int(QIODevice::ReadOnly) << true << false;
    QTest::newRow("write only") << false << int(QIODevice::WriteOnly) << false << true;
    // A pipe may be written to, but it may never end and cannot skip back.
    QTest::newRow("sequential") << true << int(QIODevice::ReadWrite) << false << true;
}

void TestCsv::unusableDevicesAreRefused()
{
    QFETCH(bool, sequential);
    QFETCH(int, mode);
    QFETCH(bool, readable);
    QFETCH(bool, writable);
    Entries es;
    es.add("1", "A");
    QByteArray bytes = "1,A\n";
    QBuffer plain(&bytes);
    SequentialBuffer piped(&bytes);
    // A QBuffer reference serves for both, because isSequential() is virtual and still gives the
    // answer of the object behind it.
    QBuffer &device = sequential ? piped : plain;
    // The "closed" row leaves the device unopened on purpose.
    if (mode != QIODevice::NotOpen)
        QVERIFY(device.open(QIODevice::OpenMode(mode)));
    Csv csv;
    Entries loaded;
    QString why;
    QCOMPARE(csv.readCsv(device, loaded.list, &why), readable);
    // The reason is filled exactly when the call is refused, and left empty on success.
    QCOMPARE(why.isEmpty(), readable);
    QCOMPARE(loaded.list.size(), readable ? 1 : 0);
    // A refused read has left its reason here, which would spoil the same check for the write.
    why.clear();
    QCOMPARE(csv.writeCsv(device, es.list, &why), writable);
    QCOMPARE(why.isEmpty(), writable);
}

QTEST_MAIN(TestCsv)
#include "tst_csv.moc"
