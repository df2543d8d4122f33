// The server-history file read back for the last host and port.
#include "msgclient/serverhistory.h"
#include "tests/fuzz/fuzzsupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Initialised once per process, so the handler is installed on the first input only.
    static const bool quiet = (fuzzQuietMessages(), true);
    (void)quiet;
    // Rewritten from scratch for each input, so no bytes of an earlier one reach the reader.
    const QString path =
        fuzzWriteFile(QStringLiteral("TVXHistory.dat"),
                      QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ServerHistory history(path);
    const ServerHistory::Last last = history.last();
    FUZZ_CHECK(!last.host.contains(u' ') && !last.port.contains(u' '));
    return 0;
}
