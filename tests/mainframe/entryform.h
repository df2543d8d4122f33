#pragma once
// The form of a schedule entry of a main window, for tests that type into it or look at it.
#include "mainframe/body.h"
#include "mainframe/schedulelist.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"

// The form of an entry of a main window's list or cut buffer, built when it has none; null
// for an entry of no main window.
inline ScheduleEdit *formOf(ScheduleEntry *entry)
{
    for (QObject *o = entry ? entry->parent() : nullptr; o; o = o->parent()) {
        if (auto *body = qobject_cast<Body *>(o))
            return body->scheduleList()->formOf(entry);
    }
    return nullptr;
}
