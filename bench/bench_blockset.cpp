// Cost of the two block sets of one schedule entry as data (2 x 11 nodes, no widgets): what
// an entry that is not in view holds of its blocks, and what the edits of an operator or of
// a schedule row cost.
#include <QElapsedTimer>
#include <QTest>
#include <malloc.h>
#include <memory>
#include <vector>

#include "schedule/blockset.h"
#include "xray/xraydatabase.h"

namespace
{

struct SetPair {
    BlockSet quick{10};
    BlockSet step{10};
    SetPair()
    {
        for (BlockSet *set : {&quick, &step})
            set->setEdge(8978.9);
        quick.applyStandard(0, BlockSet::QuickSet);
        step.applyStandard(0, BlockSet::StepSet);
    }
};

} // namespace

class BenchBlockSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt"));
        SetPair warmUp;
    }

    void buildPair()
    {
        QBENCHMARK
        {
            SetPair pair;
        }
    }

    void heapPerPair()
    {
        const int n = 2000;
        std::vector<std::unique_ptr<SetPair>> pairs;
        pairs.reserve(n);
        const size_t before = mallinfo2().uordblks;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            pairs.push_back(std::make_unique<SetPair>());
        const double us = timer.nsecsElapsed() / 1e3 / n;
        const double kib = double(mallinfo2().uordblks - before) / 1024.0 / n;
        qInfo("per pair of sets: %.1f us, %.2f KiB of heap (%d pairs)", us, kib, n);
    }

    // One typed start, point count and step on a block in the middle of the step set.
    void typedEdits()
    {
        SetPair pair;
        int i = 0;
        QBENCHMARK
        {
            const int k = 1 + i % 3;
            pair.step.editStart(k, QStringLiteral("R%1").arg(-30 + 10 * (i % 7)));
            pair.step.editPoints(k, QString::number(40 + i % 50));
            pair.step.editDelta(k, QStringLiteral("0.%1").arg(3 + i % 6));
            ++i;
        }
    }

    // A new target: every node of both sets moves and is shown again.
    void newEdge()
    {
        SetPair pair;
        int i = 0;
        QBENCHMARK
        {
            const double edge = 7000 + (i++ % 100) * 25.0;
            pair.quick.setEdge(edge);
            pair.step.setEdge(edge);
        }
    }

    // A snapshot of both sets, as one hand-over of an entry's values takes.
    void copyPair()
    {
        SetPair pair;
        QBENCHMARK
        {
            SetPair copy = pair;
            Q_UNUSED(copy);
        }
    }
};

QTEST_GUILESS_MAIN(BenchBlockSet)
#include "bench_blockset.moc"
