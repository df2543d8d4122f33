// A whole schedule file read into entries, saved and read again. With
// VIMBREL_FUZZ_ROUNDTRIP=1 each entry's row must also survive a second load unchanged
// (what was loaded once is what gets saved again). The file is a buffer: the file operations
// read and write through the same device code, and a fuzz input needs no disk.
#include "config/configstore.h"
#include "config/tables.h"
#include "files/csv.h"
#include "schedule/scheduleentry.h"
#include "tests/fuzz/fuzzsupport.h"
#include "xray/xraydatabase.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace
{
// Entries are data: the example configuration's tables and the X-ray table, no widgets.
void setUp()
{
    static const bool done = [] {
        fuzzApp<QCoreApplication>();
        ConfigStore config;
        config.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"));
        ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
        return XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
    }();
    FUZZ_CHECK(done);
}

CsvRow withoutTrailingEmpties(CsvRow row)
{
    while (!row.items.isEmpty() && row.items.last().isEmpty())
        row.items.removeLast();
    return row;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file(&bytes);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));

    Csv csv;
    QList<ScheduleEntry *> entries;
    QString error;
    // A file that is not UTF-8 or not comma-separated is refused, saying why.
    if (!csv.readCsv(file, entries, &error)) {
        FUZZ_CHECK(!error.isEmpty());
        qDeleteAll(entries);
        return 0;
    }
    FUZZ_CHECK(entries.size() <= bytes.count('\n') + 1);
    static const bool roundTrip = qEnvironmentVariableIntValue("VIMBREL_FUZZ_ROUNDTRIP") == 1;
    QList<CsvRow> written;
    for (ScheduleEntry *entry : std::as_const(entries)) {
        const QStringList row = entry->toRow();
        FUZZ_CHECK(row.size() >= 18);
        written.append(CsvRow{row, entry->exec()});
        if (!roundTrip)
            continue;
        ScheduleEntry again;
        again.fromRow(row);
        // A standard entry's node columns have no lasting effect (the set is applied again
        // on load, and the run asks the target for its blocks): only its fields must stay.
        const bool standard = entry->choice(EntryField::BlockDefType) == 0;
        const qsizetype compared = standard ? 18 : row.size();
        if (again.toRow().mid(0, compared) != row.mid(0, compared)) {
            std::fprintf(stderr, "row changed on reload:\n  %s\n  %s\n", qPrintable(row.join(u'|')),
                         qPrintable(again.toRow().join(u'|')));
            std::abort();
        }
    }
    // Written and read back as a whole file, each row and Exec state is the one written (a row
    // may read back as a comment, when its holder starts with "#"; a line ending in a comma
    // reads without its last, empty item).
    QBuffer copy;
    FUZZ_CHECK(copy.open(QIODevice::WriteOnly));
    FUZZ_CHECK(csv.writeCsv(copy, entries, &error));
    copy.close();
    FUZZ_CHECK(copy.open(QIODevice::ReadOnly));
    QList<CsvRow> reread;
    FUZZ_CHECK(csv.readRows(
        copy,
        [&reread](const QStringList &items, int, bool exec) {
            reread.append(withoutTrailingEmpties(CsvRow{items, exec}));
        },
        &error));
    FUZZ_CHECK(reread.size() <= entries.size());
    if (reread.size() == entries.size()) {
        for (qsizetype i = 0; i < reread.size(); ++i) {
            if (reread[i] != withoutTrailingEmpties(written[i])) {
                std::fprintf(stderr, "row changed through the file:\n  %s\n  %s\n",
                             qPrintable(written[i].items.join(u'|')),
                             qPrintable(reread[i].items.join(u'|')));
                std::abort();
            }
        }
    }
    qDeleteAll(entries);
    return 0;
}
