#pragma once
// Process-wide set-up of the entry tests: the configured tables of fixtures/config.cfg
// and the built-in X-ray table.
#include <QString>

#include "config/configstore.h"
#include "config/tables.h"
#include "xray/xraydatabase.h"

inline void setUpEntryTables()
{
    ConfigStore config;
    config.readFile(QStringLiteral(VIMBREL_FIXTURES "/config.cfg"));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    static bool loaded = false;
    if (!loaded)
        loaded = XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
}
