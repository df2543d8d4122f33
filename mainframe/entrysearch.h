#pragma once
// Finding an entry in a schedule of thousands: by its sample or its data file.
#include <QList>
#include <QString>

class ScheduleEntry;

// The index of the first entry after `after` whose sample ID or data file holds `text`,
// letter case aside, going round past the end; -1 when none does (or `text` is blank).
int findEntry(const QList<ScheduleEntry *> &entries, const QString &text, int after);
