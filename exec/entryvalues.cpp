#include "exec/entryvalues.h"

#include "schedule/oneblocks.h"

double ExecEntryValues::measTime(int k) const { return OneBlocks::measTimeOf(measTimesText, k); }
