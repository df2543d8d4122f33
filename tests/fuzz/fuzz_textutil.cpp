// The quoted-item splitter, comment stripping and the CSV item codec on arbitrary text.
#include "tests/fuzz/fuzzsupport.h"
#include "text/textutil.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (fuzzQuietMessages(), true);
    (void)quiet;
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    // Every call must shorten the rest, or a caller looping until it is empty would hang.
    QString rest = line;
    while (!rest.isEmpty()) {
        QString item;
        const QString next = nextItem(rest, item);
        FUZZ_CHECK(next.size() < rest.size());
        FUZZ_CHECK(item.size() <= rest.size());
        rest = next;
    }
    rest = line;
    while (!rest.isEmpty()) {
        QString item;
        const QString next = nextCsvItem(rest, item);
        FUZZ_CHECK(next.size() < rest.size());
        rest = next;
    }
    for (const QString &item : splitItems(line))
        FUZZ_CHECK(!item.isEmpty());

    QString comment;
    const QString code = stripComment(line, &comment);
    FUZZ_CHECK(line.startsWith(code));
    FUZZ_CHECK(code.size() + comment.size() <= line.size());
    if (isBlankOrComment(line))
        FUZZ_CHECK(code.trimmed().isEmpty());

    // A coded item reads back as itself, and a row of them as the row.
    QString back;
    const QString coded = toCsvItem(line);
    FUZZ_CHECK(nextCsvItem(coded, back).isEmpty());
    FUZZ_CHECK(back == line);
    const QStringList row = line.split(u'|');
    QStringList codedItems;
    for (const QString &item : row)
        codedItems << toCsvItem(item);
    const QString joined = codedItems.join(u',');
    QStringList read;
    rest = joined;
    while (!rest.isEmpty()) {
        QString item;
        rest = nextCsvItem(rest, item);
        read << item;
    }
    // Trailing empty items leave no trace in the joined line, so compare up to them.
    QStringList expected = row;
    while (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    while (!read.isEmpty() && read.last().isEmpty())
        read.removeLast();
    FUZZ_CHECK(read == expected);
    return 0;
}
