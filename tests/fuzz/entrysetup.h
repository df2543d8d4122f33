#pragma once
// The configured tables of the example configuration and the built-in X-ray table, which
// schedule entries need before the first one is made.
#include "config/configstore.h"
#include "config/tables.h"
#include "tests/fuzz/fuzzsupport.h"
#include "xray/xraydatabase.h"

#include <QApplication>

inline void fuzzEntrySetUp()
{
    static const bool done = [] {
        fuzzApp<QApplication>();
        ConfigStore config;
        config.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg"));
        ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
        return XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
    }();
    FUZZ_CHECK(done);
}
