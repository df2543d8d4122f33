// The engine's pacing: a run held by a long measurement must cost at most 1 % of a core,
// and one entry after another must take no more ticks than its stage groups need
// (seven ticks of 10 ms: stages 0-1, 2, 3-5, 6, 7, 8, 9).
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_exec
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include "config/tables.h"
#include "engineharness.h"

namespace
{
double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
} // namespace

class BenchExec : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfiguredTables t;
        t.hocModes.add(QStringLiteral(" 1 4000 30000"));
        t.monoModes.add(QStringLiteral(" 1 4000 30000"));
        ConfiguredTables::setInstance(t);
    }

    void heldWaitCost()
    {
        EngineHarness h;
        h.addEntry(copperK());
        h.setTargetReady();
        h.inEngine([&h] { h.exec->setInXafsMeas(true); }); // a measurement that goes on
        h.start();
        QVERIFY(h.waitForCommands(1)); // held from the first tick on
        QTest::qWait(200);
        const double cpu0 = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        // Not QTest::qWait, which wakes this thread every 10 ms as well: only the engine's timer.
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        const double cpu = processCpuSeconds() - cpu0;
        const double share = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        qInfo("held wait: %.3f %% of one core (goal <= 1 %%)", share);
        QVERIFY(share <= 1.0);
    }

    void deadTimeBetweenEntries()
    {
        EngineHarness h;
        const int n = 20;
        for (int k = 0; k < n; ++k)
            h.addEntry(copperK());
        h.setTargetReady();
        // A target that answers at once: the block count on GetBlockNum, the start and end events
        // on Start.
        QObject::connect(h.exec, &Exec::sendCmd, &h.recorder, [&h](QString, QString, QString cmd) {
            if (cmd == QLatin1String("GetBlockNum"))
                h.post([&h] { h.exec->setReceivedBlockNum(1); });
            else if (cmd == QLatin1String("Start"))
                endMeasurementOf(h);
            else if (cmd.startsWith(QLatin1String("MoveSHolderTo")))
                lowerMovesOf(h);
        });
        QSignalSpy prompts(h.exec, &Exec::newPrompt);
        QSignalSpy executing(h.exec, &Exec::executing);
        QSignalSpy finished(h.exec, &Exec::finished);
        QElapsedTimer clock;
        QList<qint64> at;
        QObject::connect(h.exec, &Exec::executing, &h.recorder,
                         [&](int) { at << clock.elapsed(); });
        clock.start();
        h.start();
        QTRY_COMPARE(prompts.size(), 3);
        for (int t = 0; t < 3; ++t)
            h.post([&h, t] { h.exec->noticedPromptOk(PromptType(t)); });
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(at.size(), n);
        // From the second entry on: the first one waited for the prompts.
        std::vector<double> gaps;
        for (int k = 2; k < n; ++k)
            gaps.push_back(double(at.at(k) - at.at(k - 1)));
        std::sort(gaps.begin(), gaps.end());
        const double perEntry = gaps[gaps.size() / 2];
        qInfo("entry to entry: median %.1f ms, min %.1f ms, max %.1f ms (floor: 7 ticks = 70 ms)",
              perEntry, gaps.front(), gaps.back());
        QVERIFY(perEntry < 100);
    }
};

QTEST_MAIN(BenchExec)
#include "bench_exec.moc"
