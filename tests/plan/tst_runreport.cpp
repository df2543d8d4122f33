// The run report file: its name, its columns, and that every line is on disk as soon as it
// is appended.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "plan/runreport.h"
#include "tests/smalldisk.h"

namespace
{
// Local time 14:03:07 on 2 March 2025. The file name and each time in the expected rows derive
// from it, so changing it means changing those literals too.
const QDateTime RunStart(QDate(2025, 3, 2), QTime(14, 3, 7));

// Opens its own handle on each call, so it sees only what has left the report's buffers. A file
// that cannot be opened gives "<unreadable>", which keeps it apart from a file that exists but is
// empty.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A row with known figures: it runs from 14:03:12 to 14:15:46, which is 754 s, and its estimate of
// 720.4 is written as 720. The result is left at its default, which the expected rows show as
// "ended well".
RunReportEntry copperEntry()
{
    RunReportEntry e;
    e.number = 1;
    e.sampleId = QStringLiteral("CuFoil");
    e.holder = QStringLiteral("3");
    e.elementEdge = QStringLiteral("Cu-K");
    e.dataFile = QStringLiteral("250302-140307-00001-Cu-K");
    e.start = RunStart.addSecs(5);
    e.end = RunStart.addSecs(5 + 754);
    e.estimateSec = 720.4;
    return e;
}

// Twelve columns, counted from 0 in entryItems(): the estimate is item 9 and the result item 10. A
// new column before those shifts the indexes used in the column tests.
const QByteArray Header =
    "kind,entry,sample id,holder,element-edge,data file,start,end,duration s,estimate s,"
    "result,message\n";
} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which Qt Test then runs
// once per row.
class TestRunReport : public QObject
{
    Q_OBJECT
private slots:
    void fileIsNamedByTheRunStart();
    void linesOfARunWithOneError();
    void estimateColumn_data();
    void estimateColumn();
    void resultColumn_data();
    void resultColumn();
    void everyLineIsOnDiskAtOnce();
    void aSecondRunInTheSameSecondAppends();
    void unwritableFolderIsRefused();
    void fullDiskKeepsLinesWhole_data();
    void fullDiskKeepsLinesWhole();
};

void TestRunReport::fileIsNamedByTheRunStart()
{
    QCOMPARE(RunReport::fileNameFor(RunStart), QStringLiteral("run-250302-140307.csv"));
    QTemporaryDir dir;
    RunReport report;
    QVERIFY(report.open(dir.path(), RunStart));
    QCOMPARE(report.filePath(), dir.filePath(QStringLiteral("run-250302-140307.csv")));
}

// Compares the whole file byte for byte, so column order, quoting, empty fields and line ends are
// all fixed here.
void TestRunReport::linesOfARunWithOneError()
{
    QTemporaryDir dir;
    RunReport report;
    QString why;
    QVERIFY2(report.open(dir.path(), RunStart, &why), qPrintable(why));

    QVERIFY(report.append(copperEntry()));

    RunReportPrompt gases;
    gases.number = 2;
    gases.sampleId = QStringLiteral("ZnO");
    gases.holder = QStringLiteral("4");
    gases.elementEdge = QStringLiteral("Zn-K");
    gases.what = QStringLiteral("IC gases");
    // The line break must come out as a space, or one prompt would take two lines of the file.
    gases.text = QStringLiteral("Change the gases\nfrom Cu K to Zn K");
    gases.raised = RunStart.addSecs(760);
    gases.confirmed = RunStart.addSecs(760 + 95);
    QVERIFY(report.append(gases));

    RunReportEntry zinc;
    zinc.number = 2;
    // The comma and the quotes force CSV quoting: the field is wrapped in quotes and each inner
    // quote is doubled.
    zinc.sampleId = QStringLiteral("ZnO, \"pressed\"");
    zinc.holder = QStringLiteral("4");
    zinc.elementEdge = QStringLiteral("Zn-K");
    zinc.dataFile = QStringLiteral("zno.dat");
    zinc.start = RunStart.addSecs(759);
    zinc.end = RunStart.addSecs(900);
    // No estimate was set on this entry, and its column is expected to stay empty. The duration is
    // still worked out: 900 - 759 = 141 s.
    zinc.result = RunReportEntry::Error;
    zinc.message = QStringLiteral("Start refused: no beam");
    QVERIFY(report.append(zinc));

    // With no confirmed time, both the end and the duration stay empty, while the raised time
    // still fills the start column.
    RunReportPrompt mirror;
    mirror.number = 3;
    mirror.what = QStringLiteral("mirror mode");
    mirror.text = QStringLiteral("Mirror 1 to 2");
    mirror.raised = RunStart.addSecs(950);
    QVERIFY(report.append(mirror)); // the run ended before the operator's Ok

    RunReportEntry stopped = copperEntry();
    stopped.number = 3;
    stopped.start = RunStart.addSecs(950);
    stopped.end = RunStart.addSecs(1000);
    // A negative estimate means there is none, so the column is blank although the entry has a
    // duration of 50 s.
    stopped.estimateSec = -1;
    stopped.result = RunReportEntry::Stopped;
    QVERIFY(report.append(stopped));

    QCOMPARE(contentsOf(report.filePath()),
             Header + "entry,1,CuFoil,3,Cu-K,250302-140307-00001-Cu-K,2025-03-02 "
                      "14:03:12,2025-03-02 14:15:46,754,720,"
                      "ended well,\n"
                      "prompt,2,ZnO,4,Zn-K,,2025-03-02 14:15:47,2025-03-02 14:17:22,95,,IC gases,"
                      "Change the gases from Cu K to Zn K\n"
                      "entry,2,\"ZnO, \"\"pressed\"\"\",4,Zn-K,zno.dat,2025-03-02 "
                      "14:15:46,2025-03-02 14:18:07,141,,"
                      "error,Start refused: no beam\n"
                      "prompt,3,,,,,2025-03-02 14:18:57,,,,mirror mode,Mirror 1 to 2\n"
                      "entry,3,CuFoil,3,Cu-K,250302-140307-00001-Cu-K,2025-03-02 "
                      "14:18:57,2025-03-02 14:19:47,50,,"
                      "stopped,\n");
}

// Zero is a real estimate and is written as "0". Negative, NaN and infinite values leave the
// column empty, so no "nan" or "inf" reaches a reader of the file.
void TestRunReport::estimateColumn_data()
{
    QTest::addColumn<double>("estimate");
    QTest::addColumn<QString>("column");
    QTest::newRow("seconds rounded") << 61.6 << "62";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("none") << -1.0 << "";
    QTest::newRow("not a number") << std::nan("") << "";
    QTest::newRow("infinite") << HUGE_VAL << "";
}

void TestRunReport::estimateColumn()
{
    QFETCH(double, estimate);
    QFETCH(QString, column);
    RunReportEntry e = copperEntry();
    e.estimateSec = estimate;
    QCOMPARE(RunReport::entryItems(e).at(9), column);
}

void TestRunReport::resultColumn_data()
{
    // The enum travels as an int and is cast back in resultColumn().
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("column");
    QTest::newRow("ended well") << int(RunReportEntry::EndedWell) << "ended well";
    QTest::newRow("error") << int(RunReportEntry::Error) << "error";
    QTest::newRow("stopped") << int(RunReportEntry::Stopped) << "stopped";
    // Not "ended well": the target never reported the end, or the entry was measured twice.
    QTest::newRow("end released") << int(RunReportEntry::EndReleased) << "end released";
    QTest::newRow("measured again") << int(RunReportEntry::MeasuredAgain) << "measured again";
}

void TestRunReport::resultColumn()
{
    QFETCH(int, result);
    QFETCH(QString, column);
    RunReportEntry e = copperEntry();
    e.result = RunReportEntry::Result(result);
    QCOMPARE(RunReport::entryItems(e).at(10), column);
}

void TestRunReport::everyLineIsOnDiskAtOnce()
{
    QTemporaryDir dir;
    RunReport report;
    QVERIFY(report.open(dir.path(), RunStart));
    QVERIFY(report.append(copperEntry()));
    // Read by another handle while the report is still open, as after a crash.
    QVERIFY(contentsOf(report.filePath()).endsWith("ended well,\n"));

    // A report removed during the run is made again for the following lines.
    QVERIFY(QFile::remove(report.filePath()));
    // The append has to notice that the file is gone and write the header again. Two line ends are
    // expected, for the header and this entry; the line lost with the removed file does not come
    // back.
    QVERIFY(report.append(copperEntry()));
    const QByteArray again = contentsOf(report.filePath());
    QVERIFY(again.startsWith(Header));
    QCOMPARE(again.count('\n'), 2);
}

void TestRunReport::aSecondRunInTheSameSecondAppends()
{
    QTemporaryDir dir;
    {
        // The inner block destroys the first report before the second opens the same path, as two
        // separate runs would.
        RunReport first;
        QVERIFY(first.open(dir.path(), RunStart));
        QVERIFY(first.append(copperEntry()));
    }
    RunReport second;
    QVERIFY(second.open(dir.path(), RunStart));
    QVERIFY(second.append(copperEntry()));
    const QByteArray all = contentsOf(second.filePath());
    // Opening a file that already has content must neither truncate it nor repeat the header, so
    // there is one header and two entries.
    QCOMPARE(all.count("kind,entry"), 1);
    QCOMPARE(all.count("ended well"), 2);
}

void TestRunReport::unwritableFolderIsRefused()
{
    QTemporaryDir dir;
    // A plain file stands where the folder should be. This fails for any user, whereas a folder
    // made read-only would still accept writes from root.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    QFile f(notAFolder);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    RunReport report;
    QString why;
    QVERIFY(!report.open(notAFolder, RunStart, &why));
    QVERIFY(!why.isEmpty());
    // Unlike a full disk, a folder that cannot be used leaves the report closed, so nothing is
    // held for later.
    QVERIFY(!report.isOpen());
    QVERIFY(!report.append(copperEntry(), &why)); // nothing to write to: no crash, a reason
    QVERIFY(!report.open(QString(), RunStart, &why));
}

void TestRunReport::fullDiskKeepsLinesWhole_data()
{
    QTest::addColumn<bool>("fullAtStart");
    QTest::newRow("fills during the run") << false;
    QTest::newRow("full at the start") << true;
}

// On a small tmpfs (skipped where it cannot be mounted): every line whole or not at all, and
// what could not be written is there, in order, once space returns.
void TestRunReport::fullDiskKeepsLinesWhole()
{
    QFETCH(bool, fullAtStart);
    SmallDisk disk;
    if (!disk.mounted())
        QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: %1").arg(disk.whyNot())));
    if (fullAtStart)
        QVERIFY(disk.fill());
    RunReport report;
    QString why;
    // On a full disk open() returns false yet the report stays open, so its return value alone
    // does not tell whether lines are accepted for later.
    QCOMPARE(report.open(disk.filePath(QString()), RunStart, &why), !fullAtStart);
    QVERIFY(report.isOpen()); // the lines wait for space
    if (!fullAtStart)
        QVERIFY(disk.fill());
    // The 60 extra characters make each line longer, so the disk fills after fewer appends.
    auto entry = [](int i) {
        RunReportEntry e = copperEntry();
        e.number = i;
        e.sampleId = QStringLiteral("sample %1 ").arg(i) + QString(60, u'x');
        return e;
    };
    int n = 1;
    // Stops at the first refused entry, leaving n as its number. The limit of 2000 ends the loop
    // if the disk never fills.
    while (n < 2000 && report.append(entry(n), &why))
        ++n;
    QVERIFY2(n < 2000, "the disk never filled");
    // Entry n was refused but is held by the report, so only n - 1 are on disk. With the disk full
    // from the start, n is 1 and nothing was written.
    const int written = n - 1;
    // Four more refused entries join the first, so five are waiting and their order can be checked
    // afterwards.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!report.append(entry(++n), &why));
    QVERIFY(!why.isEmpty());
    // Only whole lines on disk: the header and the entries that fitted, or nothing at all.
    const QByteArray before = contentsOf(report.filePath());
    QVERIFY(before.isEmpty() || before.endsWith('\n'));
    // When the disk was full at the start not even the header got through, so it has to be held
    // back together with the entries.
    QCOMPARE(before.count('\n'), fullAtStart ? 0 : 1 + written);

    disk.empty();
    QVERIFY(report.retry(&why));
    // A successful retry must leave nothing waiting, or the next append could overtake an older
    // line.
    QCOMPARE(report.heldCount(), qsizetype(0));
    QVERIFY(report.append(entry(++n)));
    const QByteArray after = contentsOf(report.filePath());
    QVERIFY(after.startsWith(Header));
    QList<QByteArray> lines = after.split('\n');
    lines.removeFirst(); // the header
    lines.removeLast();  // after the last line end
    // Equality with n shows that no line was lost and none was written twice by the failed
    // attempts; the loop below then checks the order.
    QCOMPARE(lines.size(), qsizetype(n));
    for (int i = 0; i < n; ++i)
        QVERIFY2(lines.at(i).startsWith("entry," + QByteArray::number(i + 1) + ",sample " +
                                        QByteArray::number(i + 1)),
                 lines.at(i).constData());
}

QTEST_MAIN(TestRunReport)
#include "tst_runreport.moc"
