#pragma once
// The names of the commands, answers and events the client knows, each with its number.
// The numbers are what the main window dispatches on.
#include <QList>
#include <QString>

enum TarvoMsgId : int {
    IdHello = 0,
    IdHelp = 1,
    IdIsBusy = 2,
    IdConnected = 3,
    IdDisconnected = 4,
    IdEvChangerMoving = 5,
    IdEvMovingCurTh = 6,
    IdEvStartMeas = 7,
    IdEvEndDarkMeas = 8,
    IdEvEndMeas = 9,
    IdEvStartQMeas = 10,
    IdEvEndQMeas = 11,
    IdEvErrStartXAFSMeas = 12,
    IdEvErrRemote = 13,
    IdEvErrChangerMove = 14,
    IdListNodes = 15,
    IdRemoteOn = 16,
    IdGetBlockNum = 17,
    IdUnknown = 19 // never registered: a name that is not in the table
};

class CommandTable
{
public:
    struct Entry {
        unsigned int id;
        QString name;
        QString help;
    };

    // Appends an entry unless its id or name is already present (then a diagnostic,
    // "Duplicated id" or "Duplicated msg", decided by the first clash in table order).
    bool add(unsigned int id, const QString &name, const QString &help);
    // Exact, case-sensitive match; IdUnknown / "" when the name is not present.
    int idOf(const QString &name) const;
    QString helpOf(const QString &name) const;
    // Names not empty and not beginning with "@" or "_", in table order, joined by blanks.
    QString commandList() const;
    const QList<Entry> &entries() const { return m_entries; }

    // The client's table, in the order "Help" lists it.
    static CommandTable standard();

private:
    const Entry *find(const QString &name) const;
    QList<Entry> m_entries;
};
