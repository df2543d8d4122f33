#pragma once
// Shared set-up of the main-window tests: configured tables, X-ray data and the process-wide
// settings the main window reads (no connection at start, a schedule folder in `dir`).
#include <QCoreApplication>
#include <QString>

#include "config/configstore.h"
#include "config/tables.h"
#include "msgclient/amsg.h"
#include "msgclient/commandtable.h"
#include "xray/xraydatabase.h"

inline bool setUpBodyTables()
{
    ConfigStore tables;
    if (!tables.readFile(QStringLiteral(VIMBREL_FIXTURES "/tables.cfg")))
        return false;
    ConfiguredTables::setInstance(ConfiguredTables::fromConfig(tables));
    return XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
}

// A configuration line as the store enters it: key, first item, everything after the key.
inline void setConfigLine(const QString &key, const QString &rest)
{
    QString rest2 = rest;
    QString value = rest2.trimmed().section(QLatin1Char(' '), 0, 0);
    ConfigStore::instance().set(key, value, rest2);
}

// A received line as the client's dispatch hands it on: parsed, numbered by the command table.
inline AMsg receivedMsg(const QString &line)
{
    AMsg m;
    m.parse(line);
    m.id = CommandTable::standard().idOf(m.msgName);
    return m;
}
