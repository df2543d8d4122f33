#pragma once
// The words of run planning: durations, clock times, the remaining-time line, the next
// operator action and the log lines of a run's expected prompts.
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include "plan/runplan.h"

class RunPlanText
{
    Q_DECLARE_TR_FUNCTIONS(RunPlanText)
public:
    // "3 h 12 min", "48 min"; whole minutes, rounded up.
    static QString duration(double sec);
    // "04:35", or "01-02 04:35" when it is not on the day of `now`.
    static QString clock(const QDateTime &at, const QDateTime &now);
    static QString clockIn(double sec, const QDateTime &now);
    // "Zn K"
    static QString edge(const QString &symbol, int edgeIndex);
    static QString entryName(const PlanEntry &entry);

    static QString remaining(bool running, double sec, const QDateTime &now);
    static QString late(const PlanEntry &entry, const QDateTime &end, const QDateTime &now);
    // "IC gases, mirror mode"
    static QString actionKinds(const OperatorAction &action);
    // "IC gases (Cu-K to Zn-K), mirror mode (0 to 1)"
    static QString actionDetails(const OperatorAction &action);
    static QString nextAction(const OperatorAction &action, const PlanEntry &entry,
                              const QDateTime &now);
    static QString noNextAction();
    static QString promptsWaiting(int count);
    static QString expectedPrompt(const OperatorAction &action, const PlanEntry &entry,
                                  const QDateTime &now);
    static QString noExpectedPrompt();
    static QString runEstimate(double sec, const QDateTime &now);
    static QString entryMeasured(int number, int scanType, double measuredSec, double estimatedSec,
                                 double factor);
    static QString entryEstimate(double sec);
    static QString entryEstimateTip(double sec, double factor);
    // An entry that ended shows how long it took.
    static QString entryTook(double sec);
    static QString entryTookTip(double sec);
    // Prompts still open while no run goes on (after Stop or an error).
    static QString promptsLeftOpen(int count);
};
