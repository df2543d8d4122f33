/*
 * Revalidates stale entries on request, gathers the first error of each entry that has errors, and
 * turns the result into one refusal text.
 */
#include "mainframe/startcheck.h"

#include <QStringList>

#include "schedule/scheduleentry.h"

QList<StartCheck::Fault> StartCheck::faults(const QList<ScheduleEntry *> &schedule, bool validate)
{
    QList<Fault> found;
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        ScheduleEntry *entry = schedule[i];
        // An entry unchanged since its last checks gives the same result again.
        if (validate && !entry->validationCurrent())
            entry->validate();
        // The row number comes from the place in the list, so entries without errors still count.
        if (entry->hasErrors())
            found.append(Fault{int(i + 1), entry->errors().value(0)});
    }
    return found;
}

QString StartCheck::refusal(const QList<Fault> &faults)
{
    QStringList parts{tr("Some invalid values are in the Schedule.")};
    for (qsizetype i = 0; i < faults.size() && i < NamedAtMost; ++i)
        parts << tr("Entry %1: %2").arg(faults[i].number).arg(faults[i].firstError);
    // With 7 faults the first five are named and %n becomes 2.
    if (faults.size() > NamedAtMost)
        parts << tr("%n more entries have errors.", nullptr, int(faults.size() - NamedAtMost));
    return parts.join(QLatin1Char(' '));
}
