// The captions of the entry's fields, as its row messages and the checks at Start name them,
// and the field each warning of the last validation is about.
#include <QSet>

#include "schedule/entryscope.h"
#include "schedule/scheduleentry.h"

QString ScheduleEntry::fieldCaption(EntryField field)
{
    switch (field) {
    case EntryField::HolderNo:
        return EntryTexts::tr("Holder No.");
    case EntryField::SampleId:
        return EntryTexts::tr("Sample ID");
    case EntryField::Comment:
        return EntryTexts::tr("Sample Description/Comment");
    case EntryField::RefSample:
        return EntryTexts::tr("Ref. Sample");
    case EntryField::DataFile:
        return EntryTexts::tr("File Name");
    case EntryField::TargetElm:
        return EntryTexts::tr("Target Elm.");
    case EntryField::TargetCore:
        return EntryTexts::tr("Target Edge");
    case EntryField::MeasDark:
        return EntryTexts::tr("M. Dark");
    case EntryField::Tuning:
        return EntryTexts::tr("Tuning");
    case EntryField::MonoCrystal:
        return EntryTexts::tr("Mono. Cryst.");
    case EntryField::ScanType:
        return EntryTexts::tr("Scan Type");
    case EntryField::MeasMode:
        return EntryTexts::tr("Meas. Mode");
    case EntryField::BlockDefType:
        return EntryTexts::tr("Block Def. Type");
    case EntryField::StdBlockType:
        return EntryTexts::tr("Std. Type");
    case EntryField::BlockDefFile:
        return EntryTexts::tr("Def. File");
    case EntryField::MeasTimes:
        return EntryTexts::tr("Meas. Time(s)");
    case EntryField::Blocks:
        return EntryTexts::tr("Blocks");
    case EntryField::BlockUnit:
        return EntryTexts::tr("Unit");
    case EntryField::Exec:
        break;
    }
    return QString();
}

QList<EntryField> ScheduleEntry::warningFields() const
{
    // What reading the row found names its fields; a clash is about the data file, a block
    // file's own warning about the file; the plain checks have texts of their own.
    const struct {
        EntryField field;
        QString text;
    } plain[] = {
        {EntryField::SampleId, EntryTexts::tr("Sample ID is not specified.")},
        {EntryField::TargetCore, EntryTexts::tr("Target Edge is not specified.")},
        {EntryField::DataFile, EntryTexts::tr("Data File Nmae is not specified.")},
    };
    QList<EntryField> fields(m_warnings.size(), EntryField::Exec);
    QSet<int> claimed;
    auto claim = [&](qsizetype i, EntryField field) {
        fields[i] = field;
        claimed.insert(int(field));
    };
    for (qsizetype i = 0; i < m_warnings.size(); ++i) {
        const QString &w = m_warnings[i];
        for (const EntryRowFinding &f : m_rowFindings) {
            if (!f.error && f.text == w) {
                claim(i, f.fields.isEmpty() ? EntryField::Blocks : f.fields.first());
                break;
            }
        }
        if (fields[i] != EntryField::Exec)
            continue;
        if (m_listWarnings.contains(w)) {
            claim(i, EntryField::DataFile);
        } else if (m_loadWarnings.contains(w)) {
            claim(i, EntryField::BlockDefFile);
        } else {
            for (const auto &p : plain) {
                if (p.text == w) {
                    claim(i, p.field);
                    break;
                }
            }
        }
    }
    // The rest (texts the target would receive otherwise, ...): a yellow field whose text the
    // warning quotes, else the first yellow field no other warning is about.
    for (qsizetype i = 0; i < m_warnings.size(); ++i) {
        if (fields[i] != EntryField::Exec)
            continue;
        EntryField first = EntryField::Exec;
        for (int f = 0; f < int(EntryField::Exec); ++f) {
            if (claimed.contains(f) || m_marks[f] != FieldMark::Warning)
                continue;
            if (first == EntryField::Exec)
                first = EntryField(f);
            const QString value = text(EntryField(f));
            if (!value.isEmpty() && m_warnings[i].contains(u'"' + value + u'"')) {
                first = EntryField(f);
                break;
            }
        }
        if (first != EntryField::Exec)
            claim(i, first);
    }
    return fields;
}
