/*
 * Takes lines of text apart and prepares text for output. nextItem cuts one item off at white
 * space and returns the rest, which splitItems feeds back until nothing is left. csvItemAt does
 * the same at commas but returns a position, and nextCsvItem turns that into a rest string. The
 * functions keep no state between calls.
 */
#include "text/textutil.h"

#include <QDebug>

namespace
{
bool isSpace(QChar c)
{
    // Just these six characters separate items; a no-break space, for instance, stays part of its
    // item.
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}
} // namespace

QString nextItem(const QString &line, QString &item)
{
    const qsizetype n = line.size();
    qsizetype f = 0;
    while (f < n && isSpace(line[f]))
        ++f;
    if (f == n) {
        item.clear();
        return QString();
    }
    if (line[f] == u'"') {
        const qsizetype q = line.indexOf(u'"', f + 1);
        if (q < 0) {
            qDebug().noquote()
                << QStringLiteral(
                       "In a line [%1] item is started from quote but not ended by quote")
                       .arg(line);
            // Without a closing quote the item takes everything after the opening one, and the
            // empty rest ends a caller's loop.
            item = line.mid(f + 1);
            return QString();
        }
        item = line.mid(f + 1, q - f - 1);
        // The rest starts right after the closing quote, so "a b"c gives a b and then c.
        return line.mid(q + 1);
    }
    qsizetype w = f + 1;
    while (w < n && !isSpace(line[w]))
        ++w;
    item = line.mid(f, w - f);
    if (item.endsWith(u'"'))
        qDebug().noquote()
            << QStringLiteral("In a line [%1] item is started from not quote but ended by quote")
                   .arg(line);
    return w < n ? line.mid(w) : QString();
}

QString stripComment(const QString &line, QString *comment)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
        } else if (c == u'#' && !quoted) {
            // The output is written only when a comment is found; otherwise it keeps what the
            // caller had in it.
            if (comment)
                *comment = line.mid(i + 1);
            return line.left(i);
        }
    }
    return line;
}

bool isBlankOrComment(const QString &line)
{
    return stripComment(line).simplified().isEmpty();
}

QString toCsvItem(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Quotes are tested before commas because this branch covers text with both: a"b,c becomes
    // "a""b,c".
    if (text.contains(u'"')) {
        QString doubled = text;
        doubled.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return QStringLiteral("\"%1\"").arg(doubled);
    }
    if (text.contains(u','))
        return QStringLiteral("\"%1\"").arg(text);
    return text;
}

// Returns the index after the comma that ends the item, or the line's length when the line is used
// up. For "a""b",c starting at 0 the item is a"b and the result is 7, the index of c.
qsizetype csvItemAt(const QString &line, qsizetype pos, QString &item)
{
    const qsizetype n = line.size();
    if (pos >= n || line[pos] != u'"') {
        const qsizetype comma = pos >= n ? -1 : line.indexOf(u',', pos);
        const qsizetype end = comma < 0 ? n : comma;
        item = pos >= n ? QString() : line.mid(pos, end - pos);
        return comma < 0 ? n : comma + 1;
    }
    item.clear();
    qsizetype i = pos + 1;
    while (i < n) {
        if (line[i] == u'"') {
            if (i + 1 < n && line[i + 1] == u'"') {
                item += u'"';
                i += 2;
                continue;
            }
            // Anything between the closing quote and the next comma is skipped.
            const qsizetype comma = line.indexOf(u',', i + 1);
            return comma < 0 ? n : comma + 1;
        }
        const qsizetype quote = line.indexOf(u'"', i);
        // The character at i is not a quote here, so at least one character is copied and the loop
        // moves on.
        const qsizetype plain = (quote < 0 ? n : quote) - i;
        item += QStringView(line).mid(i, plain);
        i += plain;
    }
    return n; // an item whose quote is never closed takes the rest of the line
}

QString nextCsvItem(const QString &line, QString &item)
{
    const qsizetype next = csvItemAt(line, 0, item);
    return next < line.size() ? line.mid(next) : QString();
}

QString padLeft(const QString &text, int width, QChar fill)
{
    // Text that is already wide enough is returned whole, never cut.
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), fill) + text;
}

QStringList splitItems(const QString &line)
{
    QStringList items;
    QString rest = line;
    while (!rest.isEmpty()) {
        QString item;
        rest = nextItem(rest, item);
        // Empty items are dropped, whether they come from trailing white space or from a pair of
        // quotes with nothing inside.
        if (!item.isEmpty())
            items << item;
    }
    return items;
}

QByteArray latin1Bytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() + 1);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        // Latin-1 codes equal the first 256 Unicode values, so these can be stored as they are.
        if (u <= 0xff) {
            bytes.append(char(u));
        } else {
            // A surrogate pair is one character and becomes one "?".
            if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate())
                ++i;
            bytes.append('?');
        }
    }
    return bytes;
}
