// Cost of the two block sets of one schedule entry (2 x 11 nodes): they are the
// bulk of an entry, which should build in at most 2 ms and 0.5 MB of heap.
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_oneblocks
#include <QElapsedTimer>
#include <QTest>
#include <malloc.h>
#include <memory>
#include <vector>

#include "schedule/oneblocks.h"
#include "xray/xraydatabase.h"

namespace
{

struct BlockPair {
    OneBlocks quick;
    OneBlocks step;
    BlockPair()
    {
        for (OneBlocks *set : {&quick, &step}) {
            set->buildNodes(10);
            set->setEdge(8978.9);
        }
        quick.applyStandard(0, OneBlocks::QuickSet);
        step.applyStandard(0, OneBlocks::StepSet);
        quick.setCount(1);
        step.setCount(4);
    }
};

} // namespace

class BenchOneBlocks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
        BlockPair warmUp;
    }

    void buildPair()
    {
        QBENCHMARK
        {
            BlockPair pair;
        }
    }

    void heapPerPair()
    {
        const int n = 200;
        std::vector<std::unique_ptr<BlockPair>> pairs;
        pairs.reserve(n);
        const size_t before = mallinfo2().uordblks;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            pairs.push_back(std::make_unique<BlockPair>());
        const double ms = timer.nsecsElapsed() / 1e6 / n;
        const double kib = double(mallinfo2().uordblks - before) / 1024.0 / n;
        qInfo("per pair of sets: %.3f ms, %.1f KiB of heap (%d pairs)", ms, kib, n);
    }

    void applyStandardSet()
    {
        BlockPair pair;
        int type = 0;
        QBENCHMARK
        {
            pair.step.applyStandard(type++ % 3, OneBlocks::StepSet);
        }
    }
};

QTEST_MAIN(BenchOneBlocks)
#include "bench_oneblocks.moc"
