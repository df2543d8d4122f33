#pragma once
// What the engine takes of the schedule in the GUI thread: the checks of every entry at
// Start, and one snapshot of an entry's values when the entry starts, which all its stages
// use. The functions here run in the GUI thread, inside one hand-over each.
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "exec/entryvalues.h"

using ExecEntryList = QList<QPointer<QObject>>;
// The data-file name for entry `index` that has none.
using DataFileNamer = std::function<QString(int index, const ExecEntryValues &values)>;

// An entry's values as they were when it started.
struct EntrySnapshot {
    ExecEntryValues values;
    // Why the block file of a "File" entry could not give it its blocks (nothing was loaded);
    // empty when it could or the entry has none.
    QString blockFileProblem;
};

// Reads every entry once. Returns why the run must not start (a checked entry with a block
// definition type without block settings, or one that cannot be measured as set); when it may,
// fills the empty data-file names and returns an empty text.
QString checkEntriesAtStart(ExecEntryAccess &access, const ExecEntryList &entries,
                            const DataFileNamer &namer);

struct EntryWalk {
    int next = 0;           // the entry to run; outside the list when none is left
    QList<int> gone;        // entries passed over because they are no longer in the schedule
    EntrySnapshot snapshot; // of `next`, when it is in the list
};

// From `from` on, passes over removed and unchecked entries to the next checked one and takes
// its snapshot: an empty data-file name filled, the block file of a "File" entry checked and
// loaded, then every value the engine sends for it.
EntryWalk walkToNextEntry(ExecEntryAccess &access, const ExecEntryList &entries, int from,
                          const DataFileNamer &namer);
