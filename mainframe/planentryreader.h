#pragma once
// Reads what run planning needs from a schedule entry's form (GUI thread).
#include "plan/planentry.h"

class ScheduleEdit;

// `number` is the entry's row number as shown.
PlanEntry readPlanEntry(const ScheduleEdit &entry, int number);
