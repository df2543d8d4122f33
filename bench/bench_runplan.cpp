// Cost of re-planning: the plan is made again after every edit and every 5 s, so a
// schedule of 200 entries must re-plan in at most 5 ms (0.1 % of one core while idle).
// Run offscreen: QT_QPA_PLATFORM=offscreen ./bench_runplan
#include <QTest>
#include <memory>
#include <vector>

#include "config/configstore.h"
#include "config/tables.h"
#include "mainframe/runplanner.h"
#include "plan/runplan.h"
#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

// The configured tables and the X-ray database are loaded once, before the benchmarks that plan
// with them. One benchmark goes through RunPlanner with real ScheduleEntry objects, the other
// hands plain PlanEntry values straight to planRun. QBENCHMARK repeats and times just its block,
// so building the schedules stays outside the figures. The size checks confirm that the last plan
// covers the whole schedule; no time limit is enforced.
class BenchRunPlan : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ConfigStore config;
        QVERIFY(config.readFile(QStringLiteral(VIMBREL_CONFIG)));
        ConfiguredTables::setInstance(ConfiguredTables::fromConfig(config));
        QVERIFY(XrayDataBase::instance().load(QStringLiteral(":XrayDataBase2.txt")));
    }

    void refreshOf200Entries()
    {
        static const char *const elements[] = {"Cu", "Zn", "Fe", "Ni"};
        std::vector<std::unique_ptr<ScheduleEntry>> owned;
        QList<ScheduleEntry *> schedule;
        for (int i = 0; i < 200; ++i) {
            owned.push_back(std::make_unique<ScheduleEntry>());
            ScheduleEntry *e = owned.back().get();
            // The element changes every five entries: 0 to 4 are Cu, 5 to 9 Zn, and entry 20
            // starts again at Cu.
            e->setText(EntryField::TargetElm, QString::fromLatin1(elements[(i / 5) % 4]));
            e->finishText(EntryField::TargetElm);
            e->setChoice(EntryField::ScanType, i % 2);
            schedule.append(e);
        }
        // The lambda refers to the local list, so the list must outlive the planner; declaring it
        // earlier ensures that.
        RunPlanner planner([&schedule] { return schedule; }, EstimateSettings());
        planner.refresh(); // connects to every entry once
        QBENCHMARK
        {
            planner.refresh();
        }
        QCOMPARE(planner.plan().entries.size(), 200);
    }

    void planOf1000PlainEntries()
    {
        QVector<PlanEntry> list(1000);
        for (int i = 0; i < list.size(); ++i) {
            PlanEntry &e = list[i];
            e.number = i + 1;
            e.scanType = 1;
            e.points = {40, 300, 180, 100};
            e.measTimes = {1, 2, 5, 10};
            // Both values change together every seven entries: entry 7 gets 27 and 7700 eV, entry
            // 28 returns to 26 and 7000 eV.
            e.z = 26 + (i / 7) % 4;
            e.edgeEnergyEV = 7000 + 700 * ((i / 7) % 4);
        }
        const ConfiguredTables &t = ConfiguredTables::instance();
        // Declared outside the measured block so the last result is still there to check.
        RunPlan plan;
        QBENCHMARK
        {
            plan = planRun(list, RunPosition(), RunEstimator(), t.hocModes, t.monoModes, 3600.0);
        }
        QCOMPARE(plan.entries.size(), 1000);
    }
};

QTEST_MAIN(BenchRunPlan)
#include "bench_runplan.moc"
