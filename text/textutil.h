#pragma once
// Free-standing string helpers shared by the configuration reader, the message
// parser, the choice tables and the schedule CSV file. Stateless and thread-safe.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// Takes the first blank-separated, optionally double-quoted item off `line` into
// `item` and returns the rest of the line (starting with the white space after it).
QString nextItem(const QString &line, QString &item);
// Returns the text before the first '#' outside quotes; `comment` gets what follows it.
QString stripComment(const QString &line, QString *comment = nullptr);
bool isBlankOrComment(const QString &line);
// One CSV item, RFC 4180-style quoting.
QString toCsvItem(const QString &text);
QString nextCsvItem(const QString &line, QString &item);
// The item that starts at `pos` of a CSV line, by nextCsvItem's rules; returns where the next
// item starts, line.size() when none follows. Walking a line with it costs the line's length once.
qsizetype csvItemAt(const QString &line, qsizetype pos, QString &item);
QString padLeft(const QString &text, int width, QChar fill);
// The text as Latin-1 bytes, as a message line carries it: each character outside Latin-1
// (a surrogate pair being one) as "?".
QByteArray latin1Bytes(const QString &text);

// Splits a whole line with nextItem, dropping empty items.
QStringList splitItems(const QString &line);
