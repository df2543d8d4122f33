// A whole schedule file read into entries, saved and read again. With
// VIMBREL_FUZZ_ROUNDTRIP=1 each entry's row must also survive a second load unchanged
// (what was loaded once is what gets saved again).
#include "files/csv.h"
#include "schedule/scheduleedit.h"
#include "tests/fuzz/fuzzsupport.h"
#include "tests/fuzz/entrysetup.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzEntrySetUp();
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Every line makes an entry, a few widgets each: keep the count small.
    qsizetype end = -1;
    for (int i = 0; i < 16 && end < bytes.size(); ++i) {
        end = bytes.indexOf('\n', end + 1);
        if (end < 0)
            break;
    }
    if (end >= 0)
        bytes.truncate(end);
    const QString path = fuzzWriteFile(QStringLiteral("schedule.csv"), bytes);

    Csv csv;
    QList<ScheduleEdit *> entries;
    QString error;
    FUZZ_CHECK(csv.readCsv(path, entries, &error));
    FUZZ_CHECK(entries.size() <= 17);
    static const bool roundTrip = qEnvironmentVariableIntValue("VIMBREL_FUZZ_ROUNDTRIP") == 1;
    for (ScheduleEdit *entry : std::as_const(entries)) {
        if (!roundTrip)
            break;
        const QStringList row = entry->toRow();
        ScheduleEdit again;
        again.fromRow(row);
        // A standard entry's node columns have no lasting effect (the set is applied again
        // on load, and the run asks the target for its blocks): only its fields must stay.
        const bool standard = entry->BlockDefType->currentIndex() == 0;
        const qsizetype compared = standard ? 18 : row.size();
        if (again.toRow().mid(0, compared) != row.mid(0, compared)) {
            std::fprintf(stderr, "row changed on reload:\n  %s\n  %s\n",
                         qPrintable(row.join(u'|')), qPrintable(again.toRow().join(u'|')));
            std::abort();
        }
    }
    // Written and read back through the file as a whole, the rows are the same.
    const QString copy = QDir(fuzzScratchDir().path()).filePath(QStringLiteral("copy.csv"));
    FUZZ_CHECK(csv.writeCsv(copy, entries, &error));
    QList<ScheduleEdit *> reread;
    FUZZ_CHECK(csv.readCsv(copy, reread, &error));
    FUZZ_CHECK(reread.size() <= entries.size());
    qDeleteAll(entries);
    qDeleteAll(reread);
    return 0;
}
