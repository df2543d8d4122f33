#pragma once
// Whether a block-definition file can give an entry its blocks, asked before a run and
// just before the engine loads it: a file that cannot must not be measured as if it had.
#include <QString>

#include "schedule/blockfile.h"

// Empty when the file can be read and holds at least one usable block line of the scan
// type ("QB" quick, "SB" step); otherwise the reason, translated, without a final stop.
QString blockFileProblem(const QString &fname, bool stepScan);
// The same for a file already read and parsed.
QString blockFileProblemOf(const BlockFileContents &contents, bool stepScan);
