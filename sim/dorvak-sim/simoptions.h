#pragma once
// Command line of dorvak-sim.
#include "sim/dorvak-sim/targetmodel.h"

#include <QString>
#include <QStringList>

struct SimOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 6057;
    QString name = QStringLiteral("Dorvak");
    QString keyFile; // empty: NAME.key
    double timeScale = 1.0;
    QString transcript;
    TargetFaults faults;
    int disconnectAfter = 0; // drop the connection after this many commands (0: never)
    bool reconnect = false;
};

// Fills `options` from the arguments (argv without the program name is fine too, the
// first element is skipped as the program). Returns false with `error` set on bad input;
// `help` is set when usage was asked for.
bool parseSimOptions(const QStringList &arguments, SimOptions &options, QString &error, bool &help);
QString simUsage();
