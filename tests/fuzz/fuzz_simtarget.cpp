// The stand-in target's input: bytes split into lines, messages taken apart and the
// commands of its ".remote" channel handled by the target model, with every posted
// event run.
#include "sim/dorvak-sim/linebuffer.h"
#include "sim/dorvak-sim/simmessage.h"
#include "sim/dorvak-sim/targetmodel.h"
#include "tests/fuzz/fuzzsupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <deque>

namespace
{
// A timeline without a clock: actions wait in posting order until the harness loop runs them, so
// no input spends time on a delay.
class QueueTimeline : public Timeline
{
public:
    std::deque<std::pair<Id, std::function<void()>>> pending;
    Id next = 1;
    Id after(qint64, std::function<void()> action) override
    {
        pending.emplace_back(next, std::move(action));
        return next++;
    }
    bool cancel(Id id) override
    {
        // Finds only actions still queued. One that is running, or has run, gives false because
        // the loop takes it out first.
        for (auto it = pending.begin(); it != pending.end(); ++it)
            if (it->first == id) {
                pending.erase(it);
                return true;
            }
        return false;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (fuzzQuietMessages(), true);
    (void)quiet;
    FuzzedDataProvider fdp(data, size);
    QueueTimeline timeline;
    int events = 0;
    TargetFaults faults;
    faults.failStart = fdp.ConsumeIntegralInRange(0, 3);
    faults.failHolder = fdp.ConsumeIntegralInRange(0, 3);
    faults.requireRemote = fdp.ConsumeBool();
    TargetModel model(
        timeline, [&](const QString &) { ++events; }, 0.001, faults);
    LineBuffer lines(256);
    while (fdp.remaining_bytes() > 0) {
        // Lines can straddle chunks of 1 to 64 bytes. The length itself uses up input, so each
        // turn makes progress and the loop ends; if it takes the last byte, the chunk is empty.
        const std::string chunk =
            fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<size_t>(1, 64));
        lines.append(QByteArray(chunk.data(), qsizetype(chunk.size())));
        QByteArray line;
        LineBuffer::Result r;
        while ((r = lines.take(line)) != LineBuffer::None) {
            if (r == LineBuffer::TooLong)
                continue;
            // The same bound as given to the LineBuffer constructor.
            FUZZ_CHECK(line.size() <= 256);
            const SimMessage msg = SimMessage::parse(QString::fromUtf8(line));
            if (msg.valid && msg.kind == SimMessage::Command)
                model.handle(msg.name, msg.paramText, msg.params);
        }
        // Run what is due so far, bounded: an action may post another.
        for (int i = 0; i < 64 && !timeline.pending.empty(); ++i) {
            // Taken out of the queue before it is called, so the action can post or cancel others
            // without disturbing its own entry. Actions beyond 64 wait for the next chunk; after
            // the last chunk they are dropped unrun.
            auto action = std::move(timeline.pending.front().second);
            timeline.pending.pop_front();
            action();
        }
    }
    return 0;
}
