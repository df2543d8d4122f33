// One received message line taken apart, and a rebuilt line parsed again.
#include "msgclient/amsg.h"
#include "tests/fuzz/fuzzsupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (fuzzQuietMessages(), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString line = AMsg::decodeLine(bytes);
    AMsg msg;
    if (msg.parse(line)) {
        FUZZ_CHECK(!msg.line.contains(u'\n') && !msg.line.contains(u'\r'));
        FUZZ_CHECK(msg.type != MsgType::None);
        FUZZ_CHECK(msg.params.isEmpty() || msg.firstParam == msg.params.first());
        // What we send is one line however odd the parts were.
        const QByteArray out =
            AMsg::encodeLine(AMsg::buildLine(msg.fromNode, msg.fromCh, msg.to, msg.body));
        FUZZ_CHECK(out.endsWith('\n') && out.count('\n') == 1);
    }
    AMsg again;
    again.parse(msg.line);
    const QByteArray encoded = AMsg::encodeLine(msg.line);
    FUZZ_CHECK(encoded.endsWith('\n') && encoded.count('\n') == 1);
    return 0;
}
