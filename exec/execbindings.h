#pragma once
// The engine's ties to the client, the schedule entries and the configuration,
// kept apart from the engine's own logic.
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class Exec;
class ExecEntryAccess;
class ScheduleEntry;
class Tarvo;

// Reads the client's connection state; safe from the engine's thread.
std::function<bool()> clientConnectionTest(Tarvo *client);
// Commands emitted by the engine go to the client's sendCmd (queued across the threads).
void connectClient(Exec *exec, Tarvo *client);
QList<QObject *> scheduleEntriesAsObjects(const QList<ScheduleEntry *> &entries);
// Reads schedule entry models; GUI thread only.
std::shared_ptr<ExecEntryAccess> makeScheduleEntryAccess();
// WAIT_WARNING_SEC, default 600 (also for a text that is not a number); 0 or less turns the warning
// off.
int waitWarningSecFromConfig();
