#pragma once
// Schedules for the benchmarks, made by the entry model itself so that their rows are
// exactly what the program writes and reads.
#include <QString>

class ScheduleEntry;

// Fills the configured tables and the X-ray database from a configuration file (once).
void setUpScheduleTables(const QString &configFile);
// Gives a fresh entry the values of row i: holders alternate 1, 2; Cu K; a named data file.
void fillBenchEntry(ScheduleEntry &entry, int i);
// Writes a schedule file of `count` such entries; false with a reason on stderr if it failed.
bool writeBenchSchedule(const QString &path, int count);
// Sets up a benchmark of the main window: the tables from `configFile`, no connection to the
// message server, schedule files in `folder`, and a schedule of `count` entries written there
// as `name`. Its path, or "" with a reason on stderr if it could not be written.
QString setUpWindowBench(const QString &configFile, const QString &folder, const QString &name,
                         int count);
