/*
 * Lays the estimated durations of the entries end to end on a clock that starts at 0. The walk
 * begins at the entry being executed, or at the top when idle. Each entry that has yet to start is
 * compared with its neighbour above in the list, and its prompts are stamped with the clock at
 * that moment.
 */
#include "plan/runplan.h"

#include <algorithm>

#include "config/tables.h"
#include "plan/setupchange.h"

namespace
{

SetupOfEntry setupOf(const PlanEntry &e)
{
    return SetupOfEntry{e.z, e.edgeIndex, e.edgeEnergyEV};
}

} // namespace

bool operatorActionAt(const QVector<PlanEntry> &list, int i, const ModeTable &hocm,
                      const ModeTable &mono, OperatorAction &a)
{
    const PlanEntry &cur = list.at(i);
    // The top entry stands in for its own predecessor, so old and new values come out equal.
    const PlanEntry &prev = i > 0 ? list.at(i - 1) : cur;
    const SetupChanges c = compareSetups(i == 0, setupOf(cur), setupOf(prev), hocm, mono);
    if (!c.gases && !c.hocm && !c.mono)
        return false;
    a.listIndex = i;
    a.number = cur.number;
    a.gases = c.gases;
    a.hocm = c.hocm;
    a.mono = c.mono;
    a.oldSymbol = prev.symbol;
    a.newSymbol = cur.symbol;
    a.oldEdgeIndex = prev.edgeIndex;
    a.newEdgeIndex = cur.edgeIndex;
    a.oldHocm = c.oldHocm;
    a.newHocm = c.newHocm;
    a.oldMono = c.oldMono;
    a.newMono = c.newMono;
    return true;
}

RunPlan planRun(const QVector<PlanEntry> &list, const RunPosition &position,
                const RunEstimator &estimator, const ModeTable &hocm, const ModeTable &mono,
                std::optional<double> secondsToBeamtimeEnd)
{
    RunPlan plan;
    const int from = position.running ? std::max(position.current, 0) : 0;
    double t = 0;
    for (int i = from; i < list.size(); ++i) {
        const PlanEntry &e = list.at(i);
        // The entry being executed stays in the plan even if it is no longer checked.
        const bool isCurrent = position.running && i == position.current;
        if (!e.exec && !isCurrent)
            continue;
        PlannedEntry p;
        p.listIndex = i;
        p.durationSec = estimator.estimateSec(e);
        // With an estimate of 300 s, 120 s of work leaves 180 s and 400 s leaves 0, never a
        // negative rest.
        if (isCurrent)
            p.durationSec = std::max(0.0, p.durationSec - std::max(0.0, position.elapsedSec));
        else {
            OperatorAction a;
            if (operatorActionAt(list, i, hocm, mono, a)) {
                a.atSec = t;
                plan.actions.append(a);
            }
        }
        p.startSec = t;
        t += p.durationSec;
        p.endSec = t;
        // The size before the append is the index this entry is about to get, so the test has to
        // come first. An end exactly at the limit is not late.
        if (plan.firstLate < 0 && secondsToBeamtimeEnd && p.endSec > *secondsToBeamtimeEnd)
            plan.firstLate = int(plan.entries.size());
        plan.entries.append(p);
    }
    plan.remainingSec = t;
    return plan;
}
