// Received bytes in arbitrary chunks joined into lines: nothing lost, nothing made up,
// no line beyond the limit, and the buffer bounded once a line is too long.
#include "msgclient/lineassembler.h"
#include "tests/fuzz/fuzzsupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const qsizetype limit = fdp.ConsumeIntegralInRange<qsizetype>(1, 300);
    LineAssembler lines(limit);
    QByteArray fed;
    QByteArray out;
    while (fdp.remaining_bytes() > 0) {
        const size_t chunk = fdp.ConsumeIntegralInRange<size_t>(0, 64);
        const std::string bytes = fdp.ConsumeBytesAsString(chunk);
        lines.append(bytes.data(), qsizetype(bytes.size()));
        fed += QByteArray(bytes.data(), qsizetype(bytes.size()));
        QByteArray line;
        while (lines.takeLine(line)) {
            FUZZ_CHECK(line.endsWith('\n') && line.count('\n') == 1);
            FUZZ_CHECK(line.size() <= limit + 1);
            out += line;
        }
        if (lines.overflowed())
            break;
        FUZZ_CHECK(lines.pendingSize() <= limit + 64);
    }
    if (!lines.overflowed()) {
        // What came out plus what waits is exactly what went in.
        FUZZ_CHECK(fed.startsWith(out));
        FUZZ_CHECK(out.size() + lines.pendingSize() == fed.size());
    } else {
        QByteArray line;
        FUZZ_CHECK(!lines.takeLine(line));
        FUZZ_CHECK(fed.startsWith(out));
    }
    lines.clear();
    FUZZ_CHECK(lines.pendingSize() == 0 && !lines.overflowed());
    return 0;
}
