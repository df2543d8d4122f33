// A block-definition file (normal or format 9809) as its parser takes it: the bytes give the
// sets, the unit and the file's problem for each scan type, and every position converts
// from every unit, without a file, an entry or a widget.
#include "schedule/blockfile.h"
#include "schedule/blockfilecheck.h"
#include "schedule/positiontext.h"
#include "tests/fuzz/fuzzsupport.h"
#include "xray/units.h"

#include <QCoreApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
void checkSet(const BlockFileSet &set, bool measured, double edgeEV)
{
    FUZZ_CHECK(set.count == -1 || (set.count >= 1 && set.count <= 10));
    // A line gives a position before a count, a count before a time.
    FUZZ_CHECK(set.points.size() <= set.positions.size());
    FUZZ_CHECK(set.times.size() <= set.points.size());
    FUZZ_CHECK(!measured || (set.positions.isEmpty() && !set.usable));
    for (int unit = Units::UnitEV; unit <= Units::UnitDeg; ++unit) {
        const QStringList inEv = blockFilePositionsInEv(set.positions, unit, 3.13553, edgeEV);
        FUZZ_CHECK(inEv.size() == set.positions.size());
        for (int i = 0; i < inEv.size(); ++i) {
            // What names a position in the file's unit names one in eV, relative as it was.
            const PositionText given = readPositionText(set.positions.at(i));
            const PositionText read = readPositionText(inEv.at(i));
            FUZZ_CHECK(std::isfinite(read.number));
            if (unit == Units::UnitEV || (given.valid && read.valid))
                FUZZ_CHECK(read.relative == given.relative);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApp<QCoreApplication>();
    const BlockFileContents contents =
        parseBlockFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    FUZZ_CHECK(contents.read);
    checkSet(contents.quick, contents.measured, 8979.0);
    checkSet(contents.step, contents.measured, 8979.0);
    for (const bool stepScan : {false, true}) {
        const bool usable = (stepScan ? contents.step : contents.quick).usable;
        FUZZ_CHECK(blockFileProblemOf(contents, stepScan).isEmpty() == usable);
    }
    return 0;
}
