// A block-definition file (normal or format 9809) loaded into a new entry.
#include "schedule/scheduleedit.h"
#include "tests/fuzz/entrysetup.h"
#include "tests/fuzz/fuzzsupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzEntrySetUp();
    const QString path =
        fuzzWriteFile(QStringLiteral("blocks.prm"),
                      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ScheduleEdit entry;
    entry.loadBlockFile(path);
    FUZZ_CHECK(entry.quickCount() >= 0 && entry.stepCount() >= 0);
    entry.toRow();
    entry.validate();
    return 0;
}
