#pragma once
// What the entries of one list tell about themselves, gathered in one place: whoever follows
// every entry of the list connects here once instead of to each entry (a connection to each of
// 100,000 entries costs more memory than the entry's values).
#include <QObject>

class ScheduleEntry;

class EntryHub : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Sent just before the entry's own changed() and validated().
    void entryChanged(ScheduleEntry *entry);
    void entryValidated(ScheduleEntry *entry);
    // The entry is being deleted.
    void entryDestroyed(ScheduleEntry *entry);
};
