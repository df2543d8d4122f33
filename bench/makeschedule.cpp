// bench_makeschedule CONFIG COUNT FILE: writes a schedule of COUNT entries with alternating
// holders, for the whole-program benchmarks.
#include <QCoreApplication>
#include <cstdio>

#include "bench/schedulemaker.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int count = args.size() == 4 ? args.at(2).toInt(&ok) : 0;
    if (!ok || count < 1) {
        std::fprintf(stderr, "usage: bench_makeschedule CONFIG COUNT FILE\n");
        return 64;
    }
    setUpScheduleTables(args.at(1));
    return writeBenchSchedule(args.at(3), count) ? 0 : 1;
}
