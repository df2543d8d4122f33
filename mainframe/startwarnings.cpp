/*
 * Collects, row by row, the warnings that the last validation left on the entries with exec() set,
 * and formats them as single lines or as a bounded list.
 */
#include "mainframe/startwarnings.h"

#include <QSet>
#include <QStringList>

#include "schedule/scheduleentry.h"

QList<StartWarnings::Warning> StartWarnings::of(const QList<ScheduleEntry *> &schedule)
{
    QList<Warning> found;
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const ScheduleEntry *entry = schedule[i];
        if (!entry->exec() || !entry->hasWarnings())
            continue;
        const QStringList warnings = entry->warnings();
        const QList<EntryField> fields = entry->warningFields();
        // Made anew for each entry, so the same text on two entries is reported for both.
        QSet<QString> seen;
        for (qsizetype k = 0; k < warnings.size(); ++k) {
            if (seen.contains(warnings[k]))
                continue; // each warning once
            seen.insert(warnings[k]);
            // Texts and fields are paired by index; a warning without a field at its index falls
            // back to Exec.
            found.append(Warning{int(i + 1), entry,
                                 ScheduleEntry::fieldCaption(fields.value(k, EntryField::Exec)),
                                 warnings[k]});
        }
    }
    return found;
}

QString StartWarnings::describe(const Warning &w)
{
    const QString sample = w.entry ? w.entry->text(EntryField::SampleId).simplified() : QString();
    const QString who = sample.isEmpty() ? tr("Entry %1").arg(w.number)
                                         : tr("Entry %1 (%2)").arg(w.number).arg(sample);
    // One arg() call fills all places in a single pass, so a "%1" inside a sample name or warning
    // text stays as it is.
    return w.field.isEmpty() ? tr("%1: %2").arg(who, w.text)
                             : tr("%1, %2: %3").arg(who, w.field, w.text);
}

QString StartWarnings::list(const QList<Warning> &warnings)
{
    QStringList lines;
    for (qsizetype i = 0; i < warnings.size() && i < NamedAtMost; ++i)
        lines << describe(warnings[i]);
    if (warnings.size() > NamedAtMost)
        lines << tr("%n more warnings.", nullptr, int(warnings.size() - NamedAtMost));
    return lines.join(QLatin1Char('\n'));
}
