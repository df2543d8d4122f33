/*
 * Turns a text into one line and splits a line into items, each with a quick path for the ordinary
 * case: a text without breaks is returned as it is, and an all-ASCII line is split at blanks
 * without a regular expression.
 */
#include "schedule/oneline.h"

#include <QRegularExpression>
#include <algorithm>

namespace
{
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}
} // namespace

QString oneLineText(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i])) {
            result += text[i];
            continue;
        }
        // Skips the second half of a "\r\n" pair, so that "a\r\nb" becomes "a b" with one blank
        // and not two.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        result += u' ';
    }
    return result;
}

QStringList blankSeparatedItems(const QString &text)
{
    const QString simple = text.simplified();
    // Among ASCII characters only the blank is left by simplified(), single and inside.
    if (std::all_of(simple.cbegin(), simple.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return simple.split(QLatin1Char(' '));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return simple.split(blanks);
}
