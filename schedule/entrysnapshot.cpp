// Copies of an entry's values for undo, and taking them back.
#include "schedule/entryscope.h"
#include "schedule/scheduleentry.h"

#include <algorithm>

std::unique_ptr<ScheduleEntry> ScheduleEntry::snapshot() const
{
    // The copy gets a null second argument instead of this entry's own objects, and the caller
    // owns it.
    return std::unique_ptr<ScheduleEntry>(new ScheduleEntry(*this, nullptr));
}

void ScheduleEntry::restoreFrom(const ScheduleEntry &snapshot)
{
    if (&snapshot == this)
        return;
    // Opened before the values are taken, so listeners hear one changed() at the end of the
    // outermost scope, with all values in place.
    ChangeScope scope(this);
    takeValuesOf(snapshot);
    m_building = false;
}

bool ScheduleEntry::sameValuesAs(const ScheduleEntry &o) const
{
    // Compares values only: marks and validation messages do not count as a difference.
    return m_texts == o.m_texts &&
           std::equal(std::begin(m_choices), std::end(m_choices), std::begin(o.m_choices)) &&
           m_blocks == o.m_blocks && m_exec == o.m_exec && m_quickCount == o.m_quickCount &&
           m_stepCount == o.m_stepCount && m_quickTimes == o.m_quickTimes &&
           m_stepTimes == o.m_stepTimes && m_spacing == o.m_spacing && m_quick == o.m_quick &&
           m_step == o.m_step;
}
