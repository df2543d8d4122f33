#include "exec/entryvalues.h"

#include "schedule/blockset.h"

double ExecEntryValues::measTime(int k) const
{
    return BlockSet::measTimeOf(measTimesText, k);
}
