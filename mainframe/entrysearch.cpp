/*
 * Tries each entry at most once, beginning after `after` and ending with that entry itself: with 5
 * entries and `after` 3 the order is 4, 0, 1, 2, 3.
 */
#include "mainframe/entrysearch.h"

#include "schedule/scheduleentry.h"

int findEntry(const QList<ScheduleEntry *> &entries, const QString &text, int after)
{
    const QString wanted = text.trimmed();
    const int n = int(entries.size());
    if (wanted.isEmpty() || n == 0)
        return -1;
    // An index outside the list counts as -1, so the search begins at entry 0.
    const int start = after < -1 || after >= n ? -1 : after;
    for (int step = 1; step <= n; ++step) {
        const int i = (start + step) % n;
        const ScheduleEntry *e = entries.at(i);
        if (e->text(EntryField::SampleId).contains(wanted, Qt::CaseInsensitive) ||
            e->text(EntryField::DataFile).contains(wanted, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
