// Run planning in the main window: the plan view below the status panel, fed by the run's
// start and its published state; at Start the log lists the prompts the run is expected to raise.
#include "mainframe/body.h"

#include "ui_Body.h"

#include "config/configstore.h"
#include "exec/runstate.h"
#include "execview/prompter.h"
#include "mainframe/runplanner.h"
#include "mainframe/runplantext.h"
#include "mainframe/runplanview.h"
#include "mainframe/schedulelist.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"

#include <QPointer>

void Body::setUpRunPlan()
{
    const ConfigStore &config = ConfigStore::instance();
    m_runPlanner =
        new RunPlanner([this] { return schedule(); }, EstimateSettings::fromConfig(config), this);
    RunPlanner *planner = m_runPlanner;
    m_runPlanView = new RunPlanView(planner, this);
    ui->InfoLayout->addWidget(m_runPlanView, 1, 0);
    ScheduleList *list = m_list.get();
    connect(list, &ScheduleList::scheduleChanged, planner, &RunPlanner::scheduleChanged);
    connect(list, &ScheduleList::entriesChecked, planner, &RunPlanner::prepare);
    m_runPlanView->setFormsBuilt([list] { return list->builtForms(); });
    connect(list, &ScheduleList::formBuilt, m_runPlanView, &RunPlanView::showEstimateIn);
    // The whole rest of the line: "BEAMTIME_END 2027-01-01 08:00" needs no quotes.
    const QStringList beamtimeEnds = config.rests(QStringLiteral("BEAMTIME_END"));
    QString beamtimeEnd = beamtimeEnds.isEmpty() ? QString() : beamtimeEnds.last().simplified();
    if (beamtimeEnd.size() >= 2 && beamtimeEnd.startsWith(u'"') && beamtimeEnd.endsWith(u'"'))
        beamtimeEnd = beamtimeEnd.mid(1, beamtimeEnd.size() - 2);
    if (!beamtimeEnd.isEmpty())
        m_runPlanView->setBeamtimeEndText(beamtimeEnd);

    // Only a run the engine accepted: a refused Start raises no prompt.
    connect(
        m_exec.get(), &Exec::runStarted, planner,
        [this, planner](const QList<QObject *> &entries) {
            QList<ScheduleEntry *> runList;
            for (QObject *e : entries)
                runList.append(qobject_cast<ScheduleEntry *>(e));
            planner->noticeRunStarted(runList);
            const RunPlan &plan = planner->plan();
            const QDateTime now = planner->planTime();
            log(RunPlanText::runEstimate(plan.remainingSec, now));
            for (const OperatorAction &a : plan.actions)
                log(RunPlanText::expectedPrompt(a, planner->plannedEntries().at(a.listIndex), now));
            if (plan.actions.isEmpty())
                log(RunPlanText::noExpectedPrompt());
        },
        Qt::QueuedConnection);
    connect(m_runState, &RunStatePublisher::changed, planner, &RunPlanner::noticeRunState);
    // The engine's hold limit is made from the entry's estimate as the window shows it; asked in
    // this thread as the entry starts.
    Exec *engine = m_exec.get();
    QPointer<RunPlanner> plannerRef(planner);
    QMetaObject::invokeMethod(
        engine,
        [engine, plannerRef] {
            engine->setEntryEstimate([plannerRef](QObject *entry) {
                if (plannerRef) {
                    const RunPlanner::EntryEstimate e = plannerRef->estimateOf(entry);
                    if (e.entry)
                        return e.sec;
                }
                return -1.0;
            });
        },
        Qt::QueuedConnection);
    Prompter *prompter = m_prompter.get();
    connect(prompter, &Prompter::changedMsgs, planner,
            [planner, prompter] { planner->noticePendingPrompts(prompter->pendingCount()); });
    connect(planner, &RunPlanner::entryMeasured, this,
            [this](int number, int scanType, double measured, double estimated, double factor) {
                log(RunPlanText::entryMeasured(number, scanType, measured, estimated, factor));
            });
}
