#pragma once
// The configuration of a main window built in the test process: the example configuration
// and its tables, the client pointed at 127.0.0.1 with the example key of "Pelmot".
#include <QString>

#include "config/configstore.h"
#include "config/tables.h"
#include "xray/xraydatabase.h"

namespace e2e
{

// A configuration line as "KEY value" enters it.
inline void setConfig(const QString &key, const QString &value)
{
    ConfigStore::instance().set(key, value, QLatin1Char(' ') + value);
}

// The server's port and the schedule folder are the test's to set, once it has them.
inline bool setUpWindowConfig()
{
    ConfigStore &config = ConfigStore::instance();
    if (!config.readFile(QStringLiteral(VIMBREL_SOURCE_DIR "/examples/config.cfg")))
        return false;
    setConfig(QStringLiteral("KEY_ON_TARVO"),
              QStringLiteral(VIMBREL_SOURCE_DIR "/examples/keys/Pelmot.key"));
    setConfig(QStringLiteral("TARVO_IP"), QStringLiteral("127.0.0.1"));
    setConfig(QStringLiteral("CONNECT_TO_TARVO"), QStringLiteral("1"));
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
    return XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
}

} // namespace e2e
