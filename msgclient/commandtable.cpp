/*
 * Keeps the known message names with their numbers in a list that is searched from the front.
 * add() refuses a clash of number or name, so each lookup has at most one match. standard() fills
 * the table the client uses.
 */
#include "msgclient/commandtable.h"

#include <QDebug>

bool CommandTable::add(unsigned int id, const QString &name, const QString &help)
{
    for (const Entry &e : std::as_const(m_entries)) {
        if (e.id == id) {
            qDebug().noquote() << "Duplicated id" << id << name << help;
            return false;
        }
        if (e.name == name) {
            qDebug().noquote() << "Duplicated msg" << id << name << help;
            return false;
        }
    }
    // Reached only when neither id nor name is taken; a refused entry leaves the table unchanged.
    m_entries.append({id, name, help});
    return true;
}

// The pointer refers into m_entries, so it must not be kept across a later add().
const CommandTable::Entry *CommandTable::find(const QString &name) const
{
    for (const Entry &e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

int CommandTable::idOf(const QString &name) const
{
    const Entry *e = find(name);
    // IdUnknown equals the default of AMsg::id, so an unknown name and a message never looked up
    // carry the same number.
    return e ? int(e->id) : IdUnknown;
}

QString CommandTable::helpOf(const QString &name) const
{
    const Entry *e = find(name);
    // A known name without help also gives an empty text; idOf() tells the two apart.
    return e ? e->help : QString();
}

QString CommandTable::commandList() const
{
    QStringList names;
    for (const Entry &e : m_entries)
        if (!e.name.isEmpty() && !e.name.startsWith(u'@') && !e.name.startsWith(u'_'))
            names << e.name;
    return names.join(u' ');
}

// The order of the calls is the order of commandList(), not that of the numbers: EvEndDarkMeas (8)
// stands before EvStartMeas (7). A duplicate added here would be dropped with only a diagnostic,
// as the results are not checked.
CommandTable CommandTable::standard()
{
    CommandTable t;
    t.add(IdHello, QStringLiteral("Hello"), QStringLiteral("Answer greeting message"));
    t.add(IdHelp, QStringLiteral("Help"), QStringLiteral("Show help message"));
    t.add(IdIsBusy, QStringLiteral("IsBusy"), QStringLiteral("Answer if Pelmot is busy"));
    t.add(IdConnected, QStringLiteral("Connected"), QString());
    t.add(IdDisconnected, QStringLiteral("Disconnected"), QString());
    t.add(IdEvChangerMoving, QStringLiteral("EvChangerMoving"), QString());
    t.add(IdEvMovingCurTh, QStringLiteral("EvMovingCurTh"), QString());
    t.add(IdEvEndDarkMeas, QStringLiteral("EvEndDarkMeas"), QString());
    t.add(IdEvStartMeas, QStringLiteral("EvStartMeas"), QString());
    t.add(IdEvEndMeas, QStringLiteral("EvEndMeas"), QString());
    t.add(IdEvStartQMeas, QStringLiteral("EvStartQMeas"), QString());
    t.add(IdEvEndQMeas, QStringLiteral("EvEndQMeas"), QString());
    t.add(IdEvErrStartXAFSMeas, QStringLiteral("EvErrStartXAFSMeas"), QString());
    t.add(IdEvErrRemote, QStringLiteral("EvErrRemote"), QString());
    t.add(IdEvErrChangerMove, QStringLiteral("EvErrChangerMove"), QString());
    t.add(IdRemoteOn, QStringLiteral("RemoteOn"), QString());
    t.add(IdListNodes, QStringLiteral("listnodes"), QString());
    t.add(IdGetBlockNum, QStringLiteral("GetBlockNum"), QString());
    return t;
}
