#pragma once
// The plan of a run: when each entry still to run starts and ends, where the operator
// will be asked for a beamline change, and which entry is the first to miss the end of
// beamtime. All times are seconds from now.
#include <QString>
#include <QVector>
#include <optional>

#include "plan/planentry.h"
#include "plan/runestimator.h"

class ModeTable;

struct RunPosition {
    bool running = false;
    int current = 0;       // list index of the entry being executed (when running)
    double elapsedSec = 0; // work already done on it, prompt waits left out
};

struct PlannedEntry {
    int listIndex = 0;
    double durationSec = 0; // what is left of it
    double startSec = 0;
    double endSec = 0;
};

// The prompts an entry will raise when it starts, as the engine's checks decide them.
struct OperatorAction {
    int listIndex = 0;
    int number = 0;
    double atSec = 0;
    bool gases = false;
    bool hocm = false;
    bool mono = false;
    QString oldSymbol, newSymbol;
    int oldEdgeIndex = 0, newEdgeIndex = 0;
    int oldHocm = 0, newHocm = 0;
    int oldMono = 0, newMono = 0;
};

struct RunPlan {
    QVector<PlannedEntry> entries; // checked entries still to run, in run order
    QVector<OperatorAction> actions;
    double remainingSec = 0;
    int firstLate = -1; // index into `entries` of the first one ending after the beamtime; -1 none
};

// The prompts entry `i` raises when it starts: the engine compares it with the one above it in
// the list, checked or not, and the top entry raises every prompt. `a.atSec` is left as it is.
bool operatorActionAt(const QVector<PlanEntry> &list, int i, const ModeTable &hocm,
                      const ModeTable &mono, OperatorAction &a);

// Idle: the run a Start would make, from the top, every prompt included. Running: the rest
// of the current entry (its prompts are already raised), then the checked entries after it.
RunPlan planRun(const QVector<PlanEntry> &list, const RunPosition &position,
                const RunEstimator &estimator, const ModeTable &hocm, const ModeTable &mono,
                std::optional<double> secondsToBeamtimeEnd = std::nullopt);
