/*
 * Checks how a byte stream that arrives in arbitrary pieces is put back together into lines.
 * append() takes the pieces and takeLine() hands out one finished line at a time, with its line
 * end, while an unfinished rest waits for more bytes. A length limit guards against a line that
 * does not end: once it is passed, nothing more comes out until clear().
 */
#include "msgclient/lineassembler.h"

#include <QRandomGenerator>
#include <QTest>

namespace
{
// Takes lines until takeLine() returns false, so on return just an unfinished line can be left in
// the assembler.
QList<QByteArray> drain(LineAssembler &a)
{
    QList<QByteArray> lines;
    QByteArray line;
    while (a.takeLine(line))
        lines << line;
    return lines;
}
} // namespace

class tst_LineAssembler : public QObject
{
    Q_OBJECT
private slots:
    void splitAtEveryByte();
    void manyLinesInOneChunk();
    void randomChunkingGivesSameLines();
    void limit_data();
    void limit();
    void overflowStopsUntilClear();
    void memoryStaysBounded();
};

void tst_LineAssembler::splitAtEveryByte()
{
    const QByteArray text = "a>b cmd 1\r\nc>d @x\n\nlast-partial";
    LineAssembler a;
    QList<QByteArray> lines;
    for (char c : text) {
        a.append(&c, 1);
        lines += drain(a);
    }
    QCOMPARE(lines, (QList<QByteArray>{"a>b cmd 1\r\n", "c>d @x\n", "\n"}));
    // "last-partial" has 12 bytes and no line end yet, so it is held back and counted as pending.
    QCOMPARE(a.pendingSize(), qsizetype(12));
    a.append("\n", 1);
    QCOMPARE(drain(a), QList<QByteArray>{"last-partial\n"});
    QCOMPARE(a.pendingSize(), qsizetype(0));
}

void tst_LineAssembler::manyLinesInOneChunk()
{
    QByteArray chunk;
    QList<QByteArray> expected;
    for (int i = 0; i < 5000; ++i) {
        expected << "n>m _Ev " + QByteArray::number(i) + '\n';
        chunk += expected.last();
    }
    LineAssembler a;
    a.append(chunk);
    QCOMPARE(drain(a), expected);
}

void tst_LineAssembler::randomChunkingGivesSameLines()
{
    // A fixed seed gives the same stream and cuts on each run, so a failure can be repeated.
    QRandomGenerator rng(42);
    QByteArray stream;
    QList<QByteArray> expected;
    for (int i = 0; i < 3000; ++i) {
        QByteArray line(int(rng.bounded(0, 300)), 'q');
        for (char &c : line)
            c = char(rng.bounded(1, 256));
        // The bytes run from 1 to 255 and may include \n, which would split the line and spoil the
        // expected list.
        line.replace('\n', 'x');
        line += '\n';
        expected << line;
        stream += line;
    }
    for (int round = 0; round < 5; ++round) {
        LineAssembler a;
        QList<QByteArray> got;
        qsizetype pos = 0;
        while (pos < stream.size()) {
            // The generator runs on from round to round, so the same stream is cut at other
            // places, in pieces of 1 to 1999 bytes.
            const qsizetype n = qMin<qsizetype>(stream.size() - pos, rng.bounded(1, 2000));
            a.append(stream.constData() + pos, n);
            pos += n;
            got += drain(a);
        }
        QCOMPARE(got, expected);
    }
}

// The limit counts the bytes before the line end: 100 bytes plus \n pass with a limit of 100, and
// 101 do not, ended or open.
void tst_LineAssembler::limit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("withEnd");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("at the limit, ended") << 100 << true << false;
    QTest::newRow("one over, ended") << 101 << true << true;
    QTest::newRow("at the limit, open") << 100 << false << false;
    QTest::newRow("one over, open") << 101 << false << true;
}

void tst_LineAssembler::limit()
{
    QFETCH(int, length);
    QFETCH(bool, withEnd);
    QFETCH(bool, overflows);
    LineAssembler a(100);
    a.append("ok\n", 3);
    a.append(QByteArray(length, 'x') + (withEnd ? "\n" : ""));
    QByteArray line;
    // The complete line ahead of the overlong one must still come out.
    QVERIFY(a.takeLine(line));
    QCOMPARE(line, QByteArray("ok\n"));
    QCOMPARE(a.takeLine(line), withEnd && !overflows);
    QCOMPARE(a.overflowed(), overflows);
}

void tst_LineAssembler::overflowStopsUntilClear()
{
    LineAssembler a(10);
    a.append(QByteArray(20, 'x'));
    QByteArray line;
    QVERIFY(!a.takeLine(line));
    QVERIFY(a.overflowed());
    a.append("later\n", 6);
    QVERIFY(!a.takeLine(line)); // what follows an overlong line is not trusted
    QCOMPARE(a.pendingSize(), qsizetype(0));
    a.clear();
    QVERIFY(!a.overflowed());
    a.append("fresh\n", 6);
    QVERIFY(a.takeLine(line));
    QCOMPARE(line, QByteArray("fresh\n"));
}

void tst_LineAssembler::memoryStaysBounded()
{
    // A peer that keeps sending without a line end: once over the limit nothing is kept.
    LineAssembler a(1024);
    const QByteArray chunk(512, 'y');
    QByteArray line;
    for (int i = 0; i < 1000; ++i) {
        a.append(chunk);
        a.takeLine(line);
        // Two chunks make 1024 bytes, which is still allowed, and the third goes over. The extra
        // 512 leave room for the one chunk that crosses the limit.
        QVERIFY(a.pendingSize() <= 1024 + 512);
    }
    QVERIFY(a.overflowed());
}

QTEST_GUILESS_MAIN(tst_LineAssembler)
#include "tst_lineassembler.moc"
