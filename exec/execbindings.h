#pragma once
// The engine's ties to the schedule entries and the configuration, kept apart from the
// engine's own logic.
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class ExecEntryAccess;
class ScheduleEntry;

QList<QObject *> scheduleEntriesAsObjects(const QList<ScheduleEntry *> &entries);
// Reads schedule entry models; GUI thread only.
std::shared_ptr<ExecEntryAccess> makeScheduleEntryAccess();
// WAIT_WARNING_SEC, default 600 (also for a text that is not a number); 0 or less turns the warning
// off.
int waitWarningSecFromConfig();
// STOPPED_END_WAIT_SEC, default 30: how long the run waits for the end event of a measurement it
// stopped; 0 or less: it does not wait.
int stoppedEndWaitSecFromConfig();
// HOLD_LIMIT_FACTOR (default 2; 0 turns the limit off) and HOLD_LIMIT_MARGIN_SEC (default 600):
// a measurement held longer than its entry's estimate times the factor plus the margin is stopped.
void holdLimitFromConfig(double &factor, double &marginSec);
