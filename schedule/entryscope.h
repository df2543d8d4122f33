#pragma once
// Shared by the parts of ScheduleEntry: the translation context of its texts and the scope
// that emits changed() once per edit.
#include <QCoreApplication>

#include "schedule/scheduleentry.h"

// The entry's texts keep the translation context of its form, so one catalog serves both.
struct EntryTexts {
    Q_DECLARE_TR_FUNCTIONS(ScheduleEdit)
};

class ScheduleEntry::ChangeScope
{
public:
    explicit ChangeScope(ScheduleEntry *entry) : m_entry(entry)
    {
        ++m_entry->m_changeDepth;
        m_entry->m_changed = true;
        m_entry->m_validationCurrent = false;
    }
    ~ChangeScope()
    {
        // The checks an edit asked for run once, after all its reactions.
        if (m_entry->m_changeDepth == 1 && m_entry->m_validationDue) {
            m_entry->m_finalValidation = true;
            m_entry->runDueValidation();
            m_entry->m_finalValidation = false;
        }
        if (--m_entry->m_changeDepth == 0 && m_entry->m_changed) {
            m_entry->m_changed = false;
            if (m_entry->m_hub)
                emit m_entry->m_hub->entryChanged(m_entry);
            emit m_entry->changed();
        }
    }
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

private:
    ScheduleEntry *m_entry;
};

inline bool isEntryTextField(EntryField field)
{
    switch (field) {
    case EntryField::HolderNo:
    case EntryField::SampleId:
    case EntryField::Comment:
    case EntryField::RefSample:
    case EntryField::DataFile:
    case EntryField::TargetElm:
    case EntryField::TargetCore:
    case EntryField::BlockDefFile:
    case EntryField::MeasTimes:
        return true;
    default:
        return false;
    }
}

inline bool isEntryChoiceField(EntryField field)
{
    switch (field) {
    case EntryField::MeasDark:
    case EntryField::Tuning:
    case EntryField::MonoCrystal:
    case EntryField::ScanType:
    case EntryField::MeasMode:
    case EntryField::BlockDefType:
    case EntryField::StdBlockType:
    case EntryField::BlockUnit:
        return true;
    default:
        return false;
    }
}
