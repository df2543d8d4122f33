/*
 * Table-driven checks of free functions that take blank-separated items off a line, cut `#`
 * comments, tell blank lines, write and read comma-separated items, and pad text. Each slot named
 * with `_data` fills the table for the slot of the same name without it, which runs once per row
 * and compares what the function returns with the row. The two readers hand back the rest of the
 * line and put the item in an out-parameter, so a caller can pass the rest in again to walk a
 * line. No state is kept between rows, so rows can be added or reordered freely.
 */
#include "text/textutil.h"

#include <QTest>

// The slots bear the names of the functions they test. Inside the class such a name finds the
// slot, so the calls need the leading `::` to reach the free function.
class TstTextUtil : public QObject
{
    Q_OBJECT
private slots:
    void nextItem_data();
    void nextItem();
    void nextItemDiagnostics_data();
    void nextItemDiagnostics();
    void stripComment_data();
    void stripComment();
    void isBlankOrComment_data();
    void isBlankOrComment();
    void csvRoundTrip_data();
    void csvRoundTrip();
    void nextCsvItem_data();
    void nextCsvItem();
    void padLeft();
};

void TstTextUtil::nextItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    // The rest keeps its leading blank, and the next row feeds that very rest back in: "  alpha
    // beta" gives "alpha" and " beta", then " beta" gives "beta" and nothing.
    QTest::newRow("leading blanks") << "  alpha beta"
                                    << "alpha"
                                    << " beta";
    QTest::newRow("last item") << " beta"
                               << "beta"
                               << "";
    QTest::newRow("quoted keeps blank") << "\"a b\" c"
                                        << "a b"
                                        << " c";
    QTest::newRow("empty quotes") << "\"\""
                                  << ""
                                  << "";
    // Trailing blanks stay in the rest, so a non-empty rest does not promise another item. The
    // next row shows what follows: blanks alone give an empty item and an empty rest.
    QTest::newRow("trailing blanks") << "alpha   "
                                     << "alpha"
                                     << "   ";
    QTest::newRow("only blanks") << "   "
                                 << ""
                                 << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    // The closing quote ends the item even with no blank after it, so "cd" becomes the start of
    // the next item.
    QTest::newRow("quote then text") << "\"ab\"cd"
                                     << "ab"
                                     << "cd";
    QTest::newRow("tabs and cr") << "\t\rkey\tv"
                                 << "key"
                                 << "\tv";
    QTest::newRow("quote inside unquoted") << "a\"b c"
                                           << "a\"b"
                                           << " c";
}

void TstTextUtil::nextItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    // The old text must be replaced even where the item is empty. An untouched out-parameter would
    // still read "stale" and fail the rows with blanks or empty quotes.
    QString got = QStringLiteral("stale");
    QCOMPARE(::nextItem(line, got), rest);
    QCOMPARE(got, item);
}

void TstTextUtil::nextItemDiagnostics_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("unclosed quote") << "\"abc"
                                    << "abc"
                                    << "started from quote but not ended by quote";
    // A quote that was not opened stays in the item and only earns a debug message, while the
    // unclosed one above is taken off.
    QTest::newRow("quote before blank") << "abc\" def"
                                        << "abc\""
                                        << "started from not quote but ended by quote";
    QTest::newRow("quote at end") << "abc\""
                                  << "abc\""
                                  << "started from not quote but ended by quote";
}

void TstTextUtil::nextItemDiagnostics()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, message);
    // The expected message has to be announced before the call. Qt Test then fails the row if
    // exactly this text does not come, so the wording in the table is part of the check.
    QTest::ignoreMessage(
        QtDebugMsg, qPrintable(QStringLiteral("In a line [%1] item is %2").arg(line, message)));
    QString got;
    ::nextItem(line, got);
    QCOMPARE(got, item);
}

void TstTextUtil::stripComment_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("comment");
    QTest::newRow("hash in quotes") << "KEY \"a#b\" # note"
                                    << "KEY \"a#b\" "
                                    << " note";
    // An apostrophe opens a quoted stretch too, and one left open hides each later `#`. With no
    // comment found, the out-parameter keeps its old text, here "unchanged".
    QTest::newRow("apostrophe hides hash") << "it's # not a comment"
                                           << "it's # not a comment"
                                           << "unchanged";
    QTest::newRow("no comment") << "A B"
                                << "A B"
                                << "unchanged";
    QTest::newRow("apostrophe closes quote") << "'x' #c"
                                             << "'x' "
                                             << "c";
    QTest::newRow("hash first") << "#all"
                                << ""
                                << "all";
}

void TstTextUtil::stripComment()
{
    QFETCH(QString, line);
    QFETCH(QString, before);
    QFETCH(QString, comment);
    QString got = QStringLiteral("unchanged");
    QCOMPARE(::stripComment(line, &got), before);
    QCOMPARE(got, comment);
    // The comment pointer may be left out, and the part before the comment must come out the same.
    QCOMPARE(::stripComment(line), before);
}

void TstTextUtil::isBlankOrComment_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("blank");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << " \t " << true;
    QTest::newRow("comment") << "   # x" << true;
    QTest::newRow("key") << "K # x" << false;
    // A quote counts as content, so this line is not blank although its only other character is a
    // `#`.
    QTest::newRow("quoted hash") << "\"#\"" << false;
}

void TstTextUtil::isBlankOrComment()
{
    QFETCH(QString, line);
    QFETCH(bool, blank);
    QCOMPARE(::isBlankOrComment(line), blank);
}

void TstTextUtil::csvRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("coded");
    // Quotes are put round an item only for a comma or a double quote in it, and an inner quote is
    // doubled: a"b becomes "a""b". Blanks and line breaks alone leave the text as it is.
    QTest::newRow("quote") << "a\"b"
                           << "\"a\"\"b\"";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "Cu foil"
                           << "Cu foil";
    QTest::newRow("blanks kept unquoted") << " x "
                                          << " x ";
    QTest::newRow("non-ascii") << QString::fromUtf8("試料 Å, 1")
                               << QString::fromUtf8("\"試料 Å, 1\"");
    QTest::newRow("line break") << "a\nb"
                                << "a\nb";
}

void TstTextUtil::csvRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, coded);
    QCOMPARE(toCsvItem(text), coded);
    QString item;
    // The added ",next" shows that reading stops at the right comma: "a,b",next must give a,b and
    // leave next, not split inside the quotes.
    QCOMPARE(::nextCsvItem(coded + QStringLiteral(",next"), item), QStringLiteral("next"));
    QCOMPARE(item, text);
}

void TstTextUtil::nextCsvItem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("rest");
    QTest::newRow("leading comma") << ",x"
                                   << ""
                                   << "x";
    // An empty rest comes both from "x," and from "abc", so the rest alone does not tell a last
    // empty item from the end of the line.
    QTest::newRow("trailing comma") << "x,"
                                    << "x"
                                    << "";
    // What stands between the closing quote and the next comma is dropped: "cd" is in neither the
    // item nor the rest.
    QTest::newRow("junk after close") << "\"ab\"cd,e"
                                      << "ab"
                                      << "e";
    QTest::newRow("unclosed") << "\"ab,c"
                              << "ab,c"
                              << "";
    // A quote opens a quoted item only as the very first character; after a blank it is ordinary
    // text and is kept.
    QTest::newRow("blank before quote") << " \"a\",b"
                                        << " \"a\""
                                        << "b";
    QTest::newRow("closed at end") << "\"ab\""
                                   << "ab"
                                   << "";
    QTest::newRow("no comma") << "abc"
                              << "abc"
                              << "";
}

void TstTextUtil::nextCsvItem()
{
    QFETCH(QString, line);
    QFETCH(QString, item);
    QFETCH(QString, rest);
    QString got;
    QCOMPARE(::nextCsvItem(line, got), rest);
    QCOMPARE(got, item);
}

void TstTextUtil::padLeft()
{
    // Four zeros bring one digit to width 5. Text already that wide or wider comes back whole,
    // never cut.
    QCOMPARE(::padLeft(QStringLiteral("7"), 5, u'0'), QStringLiteral("00007"));
    QCOMPARE(::padLeft(QStringLiteral("12345"), 5, u'0'), QStringLiteral("12345"));
    QCOMPARE(::padLeft(QStringLiteral("123456"), 5, u'0'), QStringLiteral("123456"));
}

// Runs without an application object, as nothing here needs an event loop.
QTEST_APPLESS_MAIN(TstTextUtil)
#include "tst_textutil.moc"
