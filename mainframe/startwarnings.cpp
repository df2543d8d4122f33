#include "mainframe/startwarnings.h"

#include <QSet>
#include <QStringList>

#include "schedule/scheduleentry.h"

namespace
{
// The column captions the entry's own row messages use (the form's translation context).
QString caption(EntryField field)
{
    switch (field) {
    case EntryField::HolderNo:
        return QCoreApplication::translate("ScheduleEdit", "Holder No.");
    case EntryField::SampleId:
        return QCoreApplication::translate("ScheduleEdit", "Sample ID");
    case EntryField::Comment:
        return QCoreApplication::translate("ScheduleEdit", "Sample Description/Comment");
    case EntryField::RefSample:
        return QCoreApplication::translate("ScheduleEdit", "Ref. Sample");
    case EntryField::DataFile:
        return QCoreApplication::translate("ScheduleEdit", "File Name");
    case EntryField::TargetElm:
        return QCoreApplication::translate("ScheduleEdit", "Target Elm.");
    case EntryField::TargetCore:
        return QCoreApplication::translate("ScheduleEdit", "Target Edge");
    case EntryField::MeasDark:
        return QCoreApplication::translate("ScheduleEdit", "M. Dark");
    case EntryField::Tuning:
        return QCoreApplication::translate("ScheduleEdit", "Tuning");
    case EntryField::MonoCrystal:
        return QCoreApplication::translate("ScheduleEdit", "Mono. Cryst.");
    case EntryField::ScanType:
        return QCoreApplication::translate("ScheduleEdit", "Scan Type");
    case EntryField::MeasMode:
        return QCoreApplication::translate("ScheduleEdit", "Meas. Mode");
    case EntryField::BlockDefType:
        return QCoreApplication::translate("ScheduleEdit", "Block Def. Type");
    case EntryField::StdBlockType:
        return QCoreApplication::translate("ScheduleEdit", "Std. Type");
    case EntryField::BlockDefFile:
        return QCoreApplication::translate("ScheduleEdit", "Def. File");
    case EntryField::MeasTimes:
        return QCoreApplication::translate("ScheduleEdit", "Meas. Time(s)");
    case EntryField::Blocks:
        return QCoreApplication::translate("ScheduleEdit", "Blocks");
    case EntryField::BlockUnit:
        return QCoreApplication::translate("ScheduleEdit", "Unit");
    case EntryField::Exec:
        break;
    }
    return QString();
}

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
            fields[i] = caption(field);
            claimed.insert(int(field));
            break;
        }
        if (fields[i].isEmpty() && entry.listWarnings().contains(warnings[i])) {
            fields[i] = caption(EntryField::DataFile);
            claimed.insert(int(EntryField::DataFile));
        }
    }
    for (qsizetype i = 0; i < warnings.size(); ++i) {
        if (!fields[i].isEmpty())
            continue;
        for (int f = 0; f < int(EntryField::Exec); ++f) {
            if (claimed.contains(f) || entry.mark(EntryField(f)) != FieldMark::Warning)
                continue;
            fields[i] = caption(EntryField(f));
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
