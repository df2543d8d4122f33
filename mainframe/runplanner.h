#pragma once
// Follows the schedule and the run in the GUI thread and keeps the run plan up to date:
// entry estimates, remaining time, the next operator action and the end of beamtime.
// It learns from every entry that ends well; it never talks to the engine or the target.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVector>
#include <functional>

#include "plan/beamtime.h"
#include "plan/runestimator.h"
#include "plan/runplan.h"
#include "plan/runtimeline.h"

class EntryHub;
class ScheduleEntry;
struct RunState;

class RunPlanner : public QObject
{
    Q_OBJECT
public:
    using ScheduleSource = std::function<QList<ScheduleEntry *>()>;
    using Clock = std::function<QDateTime()>;

    RunPlanner(ScheduleSource schedule, const EstimateSettings &settings,
               QObject *parent = nullptr);

    // Tests hand in a clock of their own; the default is the wall clock.
    void setClock(Clock clock);
    QDateTime now() const { return m_clock(); }

    void setBeamtimeEnd(const BeamtimeEnd &end);
    const BeamtimeEnd &beamtimeEnd() const { return m_beamtimeEnd; }

    // The whole plan of the last refresh, made when asked: it holds every entry still to run.
    const RunPlan &plan() const;
    QDateTime planTime() const { return m_planTime; }
    // The entries the plan was made of: the run's list from its start to its end, else the
    // schedule.
    const QVector<PlanEntry> &plannedEntries() const { return m_timeline.list(); }
    bool isRunning() const { return m_running; }
    int pendingPrompts() const { return m_pendingPrompts; }
    const RunEstimator &estimator() const { return m_estimator; }

    // What the views show of the plan, each without going through every entry.
    bool hasPlanned() const { return m_timeline.hasPlanned(m_position); }
    double remainingSec() const { return m_timeline.remainingSec(m_position, m_estimator); }
    // The list index of the first entry that ends after the end of beamtime; -1 none.
    int firstLate() const;
    bool nextAction(OperatorAction *action) const
    {
        return m_timeline.nextAction(m_position, m_estimator, action);
    }

    struct EntryEstimate {
        ScheduleEntry *entry = nullptr;
        double sec = 0;
        double factor = 1;
        double measuredSec = -1; // how long it took, once it ended in the last run
        double baseSec = 0;      // before the factor learned for its scan type
        int scanType = 0;
    };
    // The entry's own estimate as of the last refresh; `entry` stays null for one the planner
    // has not read.
    EntryEstimate estimateOf(const QObject *entry) const;
    // Goes up at every refresh: whatever was read of the plan may have moved.
    quint64 revision() const { return m_revision; }

public slots:
    void noticeRunStarted(const QList<ScheduleEntry *> &runList);
    // The entry being measured, each entry's end and the run's end, as the published state
    // tells them: an end counts once, a state told again starts and ends nothing.
    void noticeRunState(const RunState &state);
    void noticePendingPrompts(int count);
    void refresh();
    // Something about the schedule changed: one refresh shortly, for a burst of changes.
    void scheduleChanged();
    // Reads entries about to join the schedule now (a load, a slice at a time), so that the
    // refresh after it has only the changed ones to read.
    void prepare(const QList<ScheduleEntry *> &entries);

signals:
    void updated();
    // These entries were read for the first time, or again after they changed, since the
    // last refresh (emitted before `updated`): their estimates are new.
    void entriesRead(const QList<ScheduleEntry *> &entries);
    // An entry ended well after `measuredSec` of work; its scan type's factor is now `factor`.
    void entryMeasured(int number, int scanType, double measuredSec, double estimatedSec,
                       double factor);

private:
    void noticeExecuting(int index);
    // The entry at `index` ended; only an entry that ended well teaches the estimate.
    void noticeEntryEnded(int index, bool endedWell);
    void noticeFinished();
    // Entries of a list are followed through the list's hub, others each by itself.
    void watch(ScheduleEntry *entry);
    void follow(EntryHub *hub);
    void noticeEntryChange(ScheduleEntry *entry);
    void forget(ScheduleEntry *entry);
    // What the plan reads of the entry, read again only after it changed.
    // `tell`: the entry, when read now, is listed by the next entriesRead.
    PlanEntry planEntryOf(ScheduleEntry *entry, int number, bool tell = true);
    // The entry with the values it shares with the entry read before it taken from that one.
    PlanEntry shared(PlanEntry entry);
    double currentElapsedSec() const;
    // The list the plan is made of changed: every place is found again.
    void rebuild(const QList<ScheduleEntry *> &schedule);
    // The run's list is the schedule as it stands, entry for entry: one list to read.
    bool runsTheSchedule(const QList<ScheduleEntry *> &schedule) const;
    void updatePosition();

    ScheduleSource m_schedule;
    Clock m_clock;
    RunEstimator m_estimator;
    BeamtimeEnd m_beamtimeEnd;

    QList<QPointer<ScheduleEntry>> m_runList;
    bool m_running = false;
    bool m_inRun = false; // from the start of a run (or a resume) to its end
    int m_current = -1;
    QDateTime m_entryStarted;
    qint64 m_waitMsInEntry = 0;
    QDateTime m_waitStarted; // valid while prompts are pending
    bool m_entryMeasured = false;
    int m_pendingPrompts = 0;
    // What noticeRunState last saw: the run, the count of its ends, the open entry, and whether
    // the run went on (running, or its entry not yet ended).
    int m_seenRun = -1;
    int m_seenEnd = 0;
    int m_seenCurrent = -1;
    bool m_seenActive = false;

    QSet<ScheduleEntry *> m_watched; // entries of no list
    QSet<EntryHub *> m_hubs;
    struct Read {
        PlanEntry entry;
        int place = -1; // in the list the plan is made of; -1 outside it
        int row = 0;    // in the schedule as of the last rebuild, from 1; 0 outside it
    };
    QHash<const ScheduleEntry *, Read> m_read;
    // What was read of the entry, read now if it was not or it changed since.
    Read &readOf(ScheduleEntry *entry, bool tell = true);
    PlanEntry m_lastRead;
    QSet<ScheduleEntry *> m_edited;   // read again at the next refresh
    QSet<ScheduleEntry *> m_justRead; // told at the next refresh
    QList<ScheduleEntry *> m_lastSchedule;
    bool m_listChanged = true;
    QTimer m_tick; // the clock moves on: remaining time and expected end follow
    QTimer m_soon; // an edit was made: one refresh for a burst of field changes

    RunTimeline m_timeline;
    RunPosition m_position;
    mutable RunPlan m_plan;
    mutable bool m_planMade = false;
    quint64 m_revision = 0;
    QDateTime m_planTime;
    QHash<const ScheduleEntry *, double>
        m_measured; // entries of the run that ended, until the next
};
