/*
 * Checks that LineBuffer cuts a byte stream into lines wherever the chunk borders fall; each data
 * row gives the chunks and the results expected in order.
 */
#include "sim/dorvak-sim/linebuffer.h"

#include <QTest>

class TstSimLineBuffer : public QObject
{
    Q_OBJECT
private slots:
    void splits_data();
    void splits();
};

// Each chunk is fed in turn; the results list "L:text" per line and "T:n" per dropped line.
void TstSimLineBuffer::splits_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("two lines, one chunk")
        << QList<QByteArray>{"a b\nc\n"} << QStringList{"L:a b", "L:c"};
    QTest::newRow("line across chunks")
        << QList<QByteArray>{"Sel", "ectAtom 29", "\n"} << QStringList{"L:SelectAtom 29"};
    QTest::newRow("crlf") << QList<QByteArray>{"x\r\n\r\n"} << QStringList{"L:x", "L:"};
    QTest::newRow("no line end yet") << QList<QByteArray>{"partial"} << QStringList{};
    QTest::newRow("too long in one chunk")
        << QList<QByteArray>{QByteArray(20, 'x') + "\nok\n"} << QStringList{"T:20", "L:ok"};
    // The count covers the whole dropped line without its line end, summed over chunks: 12 + 12 +
    // 2 = 26.
    QTest::newRow("too long across chunks")
        << QList<QByteArray>{QByteArray(12, 'x'), QByteArray(12, 'y'), "zz\nafter\n"}
        << QStringList{"T:26", "L:after"};
    // The bound is inclusive and leaves out the line end: 16 bytes pass a buffer of 16.
    QTest::newRow("exactly the bound")
        << QList<QByteArray>{QByteArray(16, 'x') + "\n"} << QStringList{"L:" + QString(16, 'x')};
}

void TstSimLineBuffer::splits()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, results);
    LineBuffer buffer(16);
    QStringList got;
    for (const QByteArray &chunk : chunks) {
        buffer.append(chunk);
        QByteArray line;
        // One chunk can complete several lines, so take() is repeated until None. For a dropped
        // line, line holds its length as text.
        for (LineBuffer::Result r; (r = buffer.take(line)) != LineBuffer::None;)
            got.append((r == LineBuffer::Line ? "L:" : "T:") + QString::fromUtf8(line));
    }
    QCOMPARE(got, results);
}

QTEST_GUILESS_MAIN(TstSimLineBuffer)
#include "tst_simlinebuffer.moc"
