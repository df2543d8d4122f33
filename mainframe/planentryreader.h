#pragma once
// Reads what run planning needs from a schedule entry.
#include "plan/planentry.h"

class ScheduleEntry;

// `number` is the entry's row number as shown.
PlanEntry readPlanEntry(const ScheduleEntry &entry, int number);
