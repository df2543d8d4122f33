#include "mainframe/planentryreader.h"

#include "schedule/blockset.h"
#include "schedule/scheduleentry.h"

PlanEntry readPlanEntry(const ScheduleEntry &e, int number)
{
    PlanEntry p;
    p.exec = e.exec();
    p.number = number;
    p.scanType = e.choice(EntryField::ScanType);
    p.measDark = e.choice(EntryField::MeasDark);
    p.z = e.targetZ();
    p.edgeIndex = e.targetEdgeIndex();
    p.edgeEnergyEV = e.edgeEnergy();
    p.symbol = e.targetAtom().symbol;

    const BlockSet &set = e.selectedBlocks();
    // A standard set brings its own block count; block files and typed blocks send the Blocks
    // field.
    const int blocks = e.choice(EntryField::BlockDefType) == 0 ? set.count() : e.blocks();
    for (int k = 0; k < blocks && k <= set.maximum(); ++k) {
        p.points.append(set.node(k).pointCount());
        p.measTimes.append(e.measTime(k));
    }
    return p;
}
