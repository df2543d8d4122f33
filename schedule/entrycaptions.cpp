// The captions of the entry's fields, as its row messages and the checks at Start name them.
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
