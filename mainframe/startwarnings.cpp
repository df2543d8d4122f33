#include "mainframe/startwarnings.h"

#include <QSet>
#include <QStringList>

#include "schedule/scheduleentry.h"

namespace
{

// The field a warning of the entry is about. A warning read from the row names its fields,
// a clash is about the data file; for the others the fields validation marked yellow are
// taken in order, one per warning.
QList<QString> fieldsOf(const ScheduleEntry &entry, const QStringList &warnings)
{
    QList<QString> fields(warnings.size());
    QSet<int> claimed;
    for (qsizetype i = 0; i < warnings.size(); ++i) {
        for (const EntryRowFinding &f : entry.rowFindings()) {
            if (f.error || f.text != warnings[i])
                continue;
            const EntryField field = f.fields.isEmpty() ? EntryField::Blocks : f.fields.first();
            fields[i] = ScheduleEntry::fieldCaption(field);
            claimed.insert(int(field));
            break;
        }
        if (fields[i].isEmpty() && entry.listWarnings().contains(warnings[i])) {
            fields[i] = ScheduleEntry::fieldCaption(EntryField::DataFile);
            claimed.insert(int(EntryField::DataFile));
        }
    }
    for (qsizetype i = 0; i < warnings.size(); ++i) {
        if (!fields[i].isEmpty())
            continue;
        for (int f = 0; f < int(EntryField::Exec); ++f) {
            if (claimed.contains(f) || entry.mark(EntryField(f)) != FieldMark::Warning)
                continue;
            fields[i] = ScheduleEntry::fieldCaption(EntryField(f));
            claimed.insert(f);
            break;
        }
    }
    return fields;
}
} // namespace

QList<StartWarnings::Warning> StartWarnings::of(const QList<ScheduleEntry *> &schedule)
{
    QList<Warning> found;
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const ScheduleEntry *entry = schedule[i];
        if (!entry->exec() || !entry->hasWarnings())
            continue;
        QStringList warnings = entry->warnings();
        warnings.removeDuplicates();
        const QList<QString> fields = fieldsOf(*entry, warnings);
        for (qsizetype k = 0; k < warnings.size(); ++k)
            found.append(Warning{int(i + 1), entry, fields[k], warnings[k]});
    }
    return found;
}

QString StartWarnings::describe(const Warning &w)
{
    const QString sample = w.entry ? w.entry->text(EntryField::SampleId).simplified() : QString();
    const QString who = sample.isEmpty() ? tr("Entry %1").arg(w.number)
                                         : tr("Entry %1 (%2)").arg(w.number).arg(sample);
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
