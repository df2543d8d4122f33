// A block file's bytes as the one parser of block files reads them: line ends of either
// kind, a byte-order mark, the 9809 test on the first line only, and what makes a block line
// usable for a scan type.
#include <QTest>

#include "schedule/blockfile.h"
#include "schedule/blockfilecheck.h"

// Feeds raw bytes to parseBlockFile() and needs neither an entry nor a file on disk.
class TestBlockFileParse : public QObject
{
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
};

void TestBlockFileParse::bytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("measured");
    // In the unit and count columns -1 means that the bytes gave no such line.
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("quickCount");
    QTest::addColumn<QStringList>("quickPositions");
    QTest::addColumn<QList<int>>("quickPoints");
    QTest::addColumn<QStringList>("quickTimes");
    QTest::addColumn<bool>("quickUsable");
    QTest::addColumn<bool>("stepUsable");

    // Shared by the first three rows, which differ only in line ends, byte-order mark and unit and
    // so must give the same lists.
    const QStringList positions{"8700", "8900", "9100"};
    const QList<int> points{20, 50, 0};
    const QStringList times{"1", "2", "0"};
    QTest::newRow("line feeds") << QByteArray(
                                       "U 0\nQN 2\nQB 0 8700 20 1\nQB 1 8900 50 2\nQB 2 9100 0 0\n")
                                << false << 0 << 2 << positions << points << times << true << false;
    QTest::newRow("CR LF")
        << QByteArray("U 0\r\nQN 2\r\nQB 0 8700 20 1\r\nQB 1 8900 50 2\r\nQB 2 9100 0 0\r\n")
        << false << 0 << 2 << positions << points << times << true << false;
    // The mark must not become part of the first tag, or U 1 would be lost; the last QB line
    // counts even though no line end follows.
    QTest::newRow("byte-order mark, no final line end")
        << QByteArray("\xef\xbb\xbfU 1\nQN 2\nQB 0 8700 20 1\nQB 1 8900 50 2\nQB 2 9100 0 0")
        << false << 1 << 2 << positions << points << times << true << false;
    // Leading blanks do not hide the number, and the well-formed lines below it are ignored.
    QTest::newRow("9809 on the first line: nothing read")
        << QByteArray("  9809     LAB-A\nU 0\nQN 2\nQB 0 8700 20 1\nSB 0 8700 20 1\n") << true << -1
        << -1 << QStringList() << QList<int>() << QStringList() << false << false;
    QTest::newRow("9809 further down is a number like any")
        << QByteArray("U 0\nQB 0 9809 20 1\n") << false << 0 << -1 << QStringList{"9809"}
        << QList<int>{20} << QStringList{"1"} << true << false;
    // Only the step part becomes usable, and "R+" with no number after it passes as a position.
    QTest::newRow("edge-relative step line")
        << QByteArray("SN 1\nSB 0 R+ 20 1\nSB 1 R+100 0 0\n") << false << -1 << -1 << QStringList()
        << QList<int>() << QStringList() << false << true;
    // Each line adds what it has, so the lists differ in length and their indexes no longer match:
    // the 5 comes from the third line but is points[1].
    QTest::newRow("short lines give what they have, none usable")
        << QByteArray("QB 0 8700\nQB 1 8800 x\nQB y 8900 5 1\n") << false << -1 << -1
        << QStringList{"8700", "8800", "8900"} << QList<int>{0, 5} << QStringList{"1"} << false
        << false;
}

void TestBlockFileParse::bytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, measured);
    QFETCH(int, unit);
    QFETCH(int, quickCount);
    QFETCH(QStringList, quickPositions);
    QFETCH(QList<int>, quickPoints);
    QFETCH(QStringList, quickTimes);
    QFETCH(bool, quickUsable);
    QFETCH(bool, stepUsable);

    const BlockFileContents contents = parseBlockFile(bytes);
    // Holds for the 9809 row too: the bytes were read, and only the measured flag tells that they
    // are no block file.
    QVERIFY(contents.read);
    QCOMPARE(contents.measured, measured);
    QCOMPARE(contents.unit, unit);
    QCOMPARE(contents.quick.count, quickCount);
    QCOMPARE(contents.quick.positions, quickPositions);
    QCOMPARE(contents.quick.points, quickPoints);
    QCOMPARE(contents.quick.times, quickTimes);
    QCOMPARE(contents.quick.usable, quickUsable);
    QCOMPARE(contents.step.usable, stepUsable);
    // The problem text must be empty exactly when the part is usable; false asks about the quick
    // scan and true about the step scan.
    QCOMPARE(blockFileProblemOf(contents, false).isEmpty(), quickUsable);
    QCOMPARE(blockFileProblemOf(contents, true).isEmpty(), stepUsable);
}

// The parser needs no widgets, so the test runs without a display.
QTEST_GUILESS_MAIN(TestBlockFileParse)
#include "tst_blockfileparse.moc"
