/*
 * Checks the two text helpers declared in schedule/oneline.h against tables of inputs: a data
 * function fills the rows, and its test runs once per row. oneLineText replaces line breaks and
 * leaves other blanks as they are, while blankSeparatedItems also swallows runs of white space and
 * is held equal to splitting the simplified text. The two helpers are tested apart, neither result
 * feeding the other.
 */
#include <QRegularExpression>
#include <QTest>

#include "schedule/oneline.h"

// Texts of fields and of block-file lines: line breaks become blanks, and a line's items are
// what lies between runs of white space.
class TestOneLine : public QObject
{
    Q_OBJECT
private slots:
    void lineBreaksBecomeBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << "Cu foil"
                              << "Cu foil";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("CR LF is one break") << "a\r\nb"
                                            << "a b";
        // Only a CR directly followed by an LF counts as one break, so the reversed pair leaves
        // two blanks between a and b.
        QTest::newRow("LF CR are two") << "a\n\rb"
                                       << "a  b";
        QTest::newRow("form feed and tab") << "a\fb\tc"
                                           << "a b\tc";
        QTest::newRow("Unicode separators")
            << QString::fromUtf16(u"a\u2028b\u2029c\u0085d") << "a b c d";
    }
    void lineBreaksBecomeBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(oneLineText(text), line);
    }

    void itemsBetweenWhiteSpace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("blanks") << "SB  -300 40\t6.5 " << QStringList{"SB", "-300", "40", "6.5"};
        // A text without items gives a list of one empty string, not an empty list, so a size of 1
        // does not prove that the line holds an item.
        QTest::newRow("blank line") << "  \t " << QStringList{""};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("vertical tab and CR") << "1\v2\r3" << QStringList{"1", "2", "3"};
        QTest::newRow("no-break space") << QString::fromUtf16(u"1\u00a02") << QStringList{"1", "2"};
        QTest::newRow("ideographic space")
            << QString::fromUtf16(u"\u30001\u30002\u3000") << QStringList{"1", "2"};
        QTest::newRow("Latin-1 letters")
            << QString::fromUtf16(u"\u00c5 \u00e9") << QStringList{"\u00c5", "\u00e9"};
    }
    void itemsBetweenWhiteSpace()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(blankSeparatedItems(text), items);
        // The same as splitting the simplified text at white space.
        QCOMPARE(blankSeparatedItems(text),
                 text.simplified().split(QRegularExpression(QStringLiteral("\\s+"))));
    }
};

QTEST_GUILESS_MAIN(TestOneLine)
#include "tst_oneline.moc"
