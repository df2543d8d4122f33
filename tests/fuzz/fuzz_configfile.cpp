// A configuration file with includes, then the configured tables built from it.
// The input is cut at "\n@@\n" into up to four files c0.cfg .. c3.cfg in a scratch
// folder (the working folder, so "INCLUDE c1.cfg" finds its file); c0.cfg is read.
#include "config/configstore.h"
#include "config/tables.h"
#include "tests/fuzz/fuzzsupport.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        fuzzQuietMessages();
        return QDir::setCurrent(fuzzScratchDir().path());
    }();
    FUZZ_CHECK(ready);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = input.split('\x01');
    for (int i = 0; i < 4; ++i)
        fuzzWriteFile(QStringLiteral("c%1.cfg").arg(i),
                      i < parts.size() ? parts.at(i) : QByteArray());

    ConfigStore config;
    FUZZ_CHECK(config.readFile(QStringLiteral("c0.cfg")));
    for (const ConfigStore::Entry &entry : config.history()) {
        FUZZ_CHECK(entry.upperKey == entry.key.toUpper());
        FUZZ_CHECK(config.contains(entry.key));
    }
    config.value(QStringLiteral("TARVO_PORT"), QStringLiteral("6057"));
    config.rests(QStringLiteral("Crystal"));
    config.configFileName();
    config.rootDir();
    const ConfiguredTables tables = ConfiguredTables::fromConfig(config);
    (void)tables;
    return 0;
}
