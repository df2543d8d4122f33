#pragma once
// One received line of the message server taken apart: "FROM>TO NAME PARAMS...".
// Kept small and local so the stand-in target does not depend on the client library.
#include <QString>
#include <QStringList>

struct SimMessage {
    enum Kind { Answer, Event, Command };

    bool valid = false;
    QString from;   // sender as written
    QString toNode; // destination up to its first "."
    QString toCh;   // destination after its first "."
    QString name;   // message name without "@" or "_"
    Kind kind = Command;
    QString paramText; // text after the name, as received
    QStringList params;

    static SimMessage parse(const QString &line);
};
