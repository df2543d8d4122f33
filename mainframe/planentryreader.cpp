#include "mainframe/planentryreader.h"

#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

PlanEntry readPlanEntry(const ScheduleEdit &e, int number)
{
    PlanEntry p;
    p.exec = e.Exec->isChecked();
    p.number = number;
    p.scanType = e.ScanType->currentIndex();
    p.measDark = e.MeasDark->currentIndex();
    p.z = e.targetZ();
    p.edgeIndex = e.targetEdgeIndex();
    p.edgeEnergyEV = e.edgeEnergy();
    p.symbol = e.targetAtom().symbol;

    const OneBlocks *set = e.selectedBlocks();
    if (!set)
        return p;
    // A standard set brings its own block count; block files and typed blocks send the Blocks field.
    const int blocks = e.BlockDefType->currentIndex() == 0 ? set->count() : e.Blocks->value();
    for (int k = 0; k < blocks; ++k) {
        const OneBlock *node = set->node(k);
        if (!node)
            break;
        p.points.append(node->pointCount());
        p.measTimes.append(e.measTime(k));
    }
    return p;
}
