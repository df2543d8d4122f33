/*
 * Keeps a time estimate of the schedule, or of the run list while a run is on, up to date with
 * edits, the clock and the run's progress. Edits are only noted and then read together in a
 * delayed refresh, while run events refresh at once; refresh updates the timeline and announces
 * it, and plan() is worked out when someone asks. noticeRunStarted has to come before the states
 * of that run, because noticeRunState passes on step numbers that are looked up in its list.
 * Entries that ended well teach the estimator, which changes later estimates.
 */
#include "mainframe/runplanner.h"

#include <QHash>

#include <algorithm>

#include "config/tables.h"
#include "exec/exec.h"
#include "exec/runstate.h"
#include "mainframe/planentryreader.h"
#include "schedule/entryhub.h"
#include "schedule/scheduleentry.h"

namespace
{
constexpr int ClockRefreshMs = 5000;
// Started again by each edit, so a burst of edits leads to one refresh after the last, unless
// another refresh comes first.
constexpr int EditRefreshMs = 100;
} // namespace

RunPlanner::RunPlanner(ScheduleSource schedule, const EstimateSettings &settings, QObject *parent)
    : QObject(parent), m_schedule(std::move(schedule)),
      m_clock([] { return QDateTime::currentDateTime(); }), m_estimator(settings),
      m_timeline(ConfiguredTables::instance().hocModes, ConfiguredTables::instance().monoModes)
{
    m_tick.setInterval(ClockRefreshMs);
    connect(&m_tick, &QTimer::timeout, this, &RunPlanner::refresh);
    m_tick.start();
    m_soon.setSingleShot(true);
    m_soon.setInterval(EditRefreshMs);
    connect(&m_soon, &QTimer::timeout, this, &RunPlanner::refresh);
}

void RunPlanner::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

void RunPlanner::setBeamtimeEnd(const BeamtimeEnd &end)
{
    m_beamtimeEnd = end;
    refresh();
}

void RunPlanner::scheduleChanged()
{
    m_soon.start();
}

void RunPlanner::forget(ScheduleEntry *entry)
{
    m_measured.remove(entry);
    // A hub also tells of entries that were never read.
    if (!m_read.remove(entry) && !m_watched.remove(entry))
        return;
    // The check above stops at the first set that held the entry, so an entry that was read may
    // still be in the watched set here.
    m_watched.remove(entry);
    m_edited.remove(entry);
    m_justRead.remove(entry);
    m_listChanged = true;
    scheduleChanged();
}

void RunPlanner::noticeEntryChange(ScheduleEntry *entry)
{
    // Any value, the block nodes included, can change the estimate or the prompts.
    if (!m_read.contains(entry))
        return; // read when it joins the plan
    m_edited.insert(entry);
    scheduleChanged();
}

void RunPlanner::follow(EntryHub *hub)
{
    m_hubs.insert(hub);
    connect(hub, &EntryHub::entryChanged, this, &RunPlanner::noticeEntryChange);
    connect(hub, &EntryHub::entryDestroyed, this, &RunPlanner::forget);
    connect(hub, &QObject::destroyed, this, [this, hub] { m_hubs.remove(hub); });
}

void RunPlanner::watch(ScheduleEntry *entry)
{
    if (EntryHub *hub = entry->hub()) {
        if (!m_hubs.contains(hub))
            follow(hub);
        return;
    }
    if (m_watched.contains(entry))
        return;
    m_watched.insert(entry);
    connect(entry, &QObject::destroyed, this, [this, entry] { forget(entry); });
    connect(entry, &ScheduleEntry::changed, this, [this, entry] { noticeEntryChange(entry); });
}

// Gives what was read of an entry, reading it only the first time and after an edit. With `tell`,
// an entry just read goes into the set that the next refresh announces through entriesRead; a
// quiet read, as prepare makes, takes it out again.
RunPlanner::Read &RunPlanner::readOf(ScheduleEntry *entry, bool tell)
{
    auto it = m_read.find(entry);
    bool read = false;
    if (it == m_read.end()) {
        watch(entry);
        it = m_read.insert(entry, Read{shared(readPlanEntry(*entry, 0))});
        read = true;
    } else if (!m_edited.isEmpty() && m_edited.remove(entry)) {
        it.value().entry = shared(readPlanEntry(*entry, 0));
        read = true;
    }
    if (read && tell)
        m_justRead.insert(entry);
    else if (read)
        m_justRead.remove(entry);
    return it.value();
}

PlanEntry RunPlanner::planEntryOf(ScheduleEntry *entry, int number, bool tell)
{
    // The stored read keeps number 0 and only this copy is numbered, so rows can move without
    // another read.
    PlanEntry p = readOf(entry, tell).entry;
    p.number = number;
    return p;
}

PlanEntry RunPlanner::shared(PlanEntry p)
{
    // Entries read one after the other often measure the same blocks: one copy of the values.
    if (p.points == m_lastRead.points)
        p.points = m_lastRead.points;
    if (p.measTimes == m_lastRead.measTimes)
        p.measTimes = m_lastRead.measTimes;
    if (p.symbol == m_lastRead.symbol)
        p.symbol = m_lastRead.symbol;
    m_lastRead = p;
    return p;
}

void RunPlanner::prepare(const QList<ScheduleEntry *> &entries)
{
    // Read before they join the schedule: whoever reads the schedule then finds them read.
    for (ScheduleEntry *entry : entries)
        planEntryOf(entry, 0, false);
}

void RunPlanner::noticeRunStarted(const QList<ScheduleEntry *> &runList)
{
    m_runList.clear();
    for (ScheduleEntry *e : runList)
        m_runList.append(e);
    m_running = false;
    m_inRun = true;
    m_current = -1;
    m_measured.clear();
    m_listChanged = true;
    refresh();
}

void RunPlanner::noticeExecuting(int index)
{
    if (index < 0 || index >= m_runList.size())
        return;
    const QDateTime t = now();
    m_running = true;
    m_inRun = true;
    m_current = index;
    m_entryStarted = t;
    m_waitMsInEntry = 0;
    if (m_waitStarted.isValid())
        m_waitStarted = t; // a prompt still waiting holds this entry from its start
    m_entryMeasured = false;
    refresh();
}

void RunPlanner::noticeEntryEnded(int index, bool endedWell)
{
    // An end counts only for the entry now open, and once: m_entryMeasured drops a repeat until
    // the next entry starts.
    if (!m_running || index != m_current || m_current >= m_runList.size() || m_entryMeasured)
        return;
    m_entryMeasured = true;
    if (ScheduleEntry *ended = m_runList.at(m_current)) {
        watch(ended); // forgotten as it goes
        m_measured.insert(ended, currentElapsedSec());
    }
    // An entry that did not end well keeps its elapsed time but teaches the estimator nothing, as
    // it may have been cut short.
    if (!endedWell) {
        refresh();
        return;
    }
    ScheduleEntry *entry = m_runList.at(m_current);
    if (!entry)
        return;
    const int number =
        m_current < m_timeline.size() ? m_timeline.list().at(m_current).number : m_current + 1;
    const PlanEntry p = planEntryOf(entry, number);
    const double measured = currentElapsedSec();
    // Estimated before learn takes the new time in, so the signal carries the estimate made
    // without this measurement, next to the factor that includes it.
    const double estimated = m_estimator.estimateSec(p);
    m_estimator.learn(p.scanType, m_estimator.baseSec(p), measured);
    emit entryMeasured(p.number, p.scanType, measured, estimated, m_estimator.factor(p.scanType));
    refresh();
}

void RunPlanner::noticeRunState(const RunState &state)
{
    const bool newRun = state.runNumber != m_seenRun;
    const bool newEnd = state.endedEntry >= 0 && (newRun || state.endNumber != m_seenEnd);
    const bool started = state.currentEntry >= 0 && (newRun || state.currentEntry != m_seenCurrent);
    // A stop lowers `running` before the open entry's end is out: the run ends after it.
    const bool active = state.running || state.currentEntry >= 0;
    const bool runEnded = m_seenActive && !active;
    m_seenRun = state.runNumber;
    m_seenEnd = state.endNumber;
    m_seenCurrent = state.currentEntry;
    m_seenActive = active;
    // The end goes first. When one state tells that 3 ended and 4 opened, m_current is still 3
    // here; with the start first, 4 would be current and the end of 3 would be dropped.
    if (newEnd)
        noticeEntryEnded(state.endedEntry, state.endedResult == Exec::EntryEndedWell);
    if (started)
        noticeExecuting(state.currentEntry);
    if (runEnded)
        noticeFinished();
}

// The plan goes back to the schedule's own order; the measured times stay until the next run
// starts.
void RunPlanner::noticeFinished()
{
    m_running = false;
    m_inRun = false;
    m_current = -1;
    m_entryStarted = QDateTime();
    m_listChanged = true;
    refresh();
}

void RunPlanner::noticePendingPrompts(int count)
{
    const QDateTime t = now();
    // The wait runs from the first prompt until none is left: going from 1 to 2 prompts does not
    // start it again.
    if (count > 0 && !m_waitStarted.isValid())
        m_waitStarted = t;
    else if (count <= 0 && m_waitStarted.isValid()) {
        m_waitMsInEntry += std::max<qint64>(0, m_waitStarted.msecsTo(t));
        m_waitStarted = QDateTime();
    }
    m_pendingPrompts = std::max(count, 0);
    refresh();
}

// Seconds the open entry has taken, without the time spent waiting at prompts. Started 60 s ago,
// with one finished wait of 15 s and a prompt open for 20 s, it gives 60 - 15 - 20 = 25. The
// clamps to 0 cover a clock that was set back.
double RunPlanner::currentElapsedSec() const
{
    if (!m_entryStarted.isValid())
        return 0;
    const QDateTime t = now();
    qint64 ms = m_entryStarted.msecsTo(t) - m_waitMsInEntry;
    if (m_waitStarted.isValid())
        ms -= std::max<qint64>(0, m_waitStarted.msecsTo(t));
    return std::max<qint64>(ms, 0) / 1000.0;
}

bool RunPlanner::runsTheSchedule(const QList<ScheduleEntry *> &schedule) const
{
    if (schedule.size() != m_runList.size())
        return false;
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        if (m_runList.at(i).data() != schedule.at(i))
            return false;
    }
    return true;
}

void RunPlanner::rebuild(const QList<ScheduleEntry *> &schedule)
{
    m_listChanged = false;
    m_lastSchedule = schedule;
    // `place` is the index in the timeline and `row` the number in the schedule; -1 and 0 mean the
    // entry is in neither, so the old values must go before new ones are set.
    for (Read &read : m_read) {
        read.place = -1;
        read.row = 0;
    }
    QVector<PlanEntry> list;
    if (m_inRun && !runsTheSchedule(schedule)) {
        // One look-up per entry and list: the row each entry of the schedule shows is kept with
        // what was read of it.
        for (qsizetype i = 0; i < schedule.size(); ++i)
            readOf(schedule.at(i)).row = int(i) + 1; // entries outside the run follow edits too
        list.reserve(m_runList.size());
        for (int i = 0; i < m_runList.size(); ++i) {
            ScheduleEntry *e = m_runList.at(i);
            if (!e) {
                // An empty entry holds the place, so that the run's step numbers still index the
                // timeline.
                PlanEntry p;
                p.exec = false; // the engine passes over an entry that is gone
                list.append(p);
                continue;
            }
            // With a new entry X above the run's A and B, the schedule rows are X 1, A 2 and B 3,
            // so A and B stand at places 0 and 1 with numbers 2 and 3.
            Read &read = readOf(e);
            read.place = i;
            list.append(read.entry);
            // The row number shown now; an entry that left the schedule keeps its place in the
            // run.
            list.last().number = read.row > 0 ? read.row : i + 1;
        }
    } else {
        list.reserve(schedule.size());
        for (qsizetype i = 0; i < schedule.size(); ++i) {
            Read &read = readOf(schedule.at(i));
            read.place = int(i);
            list.append(read.entry);
            list.last().number = int(i) + 1;
        }
    }
    m_timeline.reset(list, m_estimator);
}

void RunPlanner::updatePosition()
{
    m_position = RunPosition();
    if (m_inRun) {
        m_position.running = m_running;
        m_position.current = m_current;
        m_position.elapsedSec = currentElapsedSec();
    }
}

void RunPlanner::refresh()
{
    m_soon.stop();
    m_planTime = now();
    const QList<ScheduleEntry *> &schedule = m_schedule();
    // A copy, because reading an entry again removes it from m_edited during the loop.
    const QList<ScheduleEntry *> edited(m_edited.cbegin(), m_edited.cend());
    if (m_listChanged || schedule != m_lastSchedule) {
        rebuild(schedule);
    } else if (!m_edited.isEmpty()) {
        // Only the entries that changed are read again, each in its place.
        for (ScheduleEntry *e : edited) {
            const auto read = m_read.constFind(e);
            const int place = read == m_read.constEnd() ? -1 : read->place;
            // Outside the plan, but still read again, so that estimateOf follows the edit.
            if (place < 0) {
                planEntryOf(e, 0);
                continue;
            }
            const int number = m_timeline.list().at(place).number;
            m_timeline.update(place, planEntryOf(e, number), m_estimator);
        }
        m_edited.clear();
    }
    updatePosition();
    m_planMade = false;
    ++m_revision;
    if (!m_justRead.isEmpty()) {
        const QList<ScheduleEntry *> read(m_justRead.cbegin(), m_justRead.cend());
        // Emptied before the signal, so that entries read by a slot during it wait for the next
        // refresh instead of being lost.
        m_justRead.clear();
        emit entriesRead(read);
    }
    emit updated();
}

const RunPlan &RunPlanner::plan() const
{
    // Made at most once between refreshes, and counted from the time of the last refresh rather
    // than from now, so that it agrees with the position taken then.
    if (!m_planMade) {
        std::optional<double> toEnd;
        if (m_beamtimeEnd.set)
            toEnd = m_planTime.msecsTo(m_beamtimeEnd.at) / 1000.0;
        const ConfiguredTables &tables = ConfiguredTables::instance();
        m_plan = planRun(m_timeline.list(), m_position, m_estimator, tables.hocModes,
                         tables.monoModes, toEnd);
        m_planMade = true;
    }
    return m_plan;
}

int RunPlanner::firstLate() const
{
    if (!m_beamtimeEnd.set)
        return -1;
    return m_timeline.firstLate(m_position, m_estimator,
                                m_planTime.msecsTo(m_beamtimeEnd.at) / 1000.0);
}

RunPlanner::EntryEstimate RunPlanner::estimateOf(const QObject *entry) const
{
    EntryEstimate e;
    // Null, an object that is no schedule entry, and an entry not read yet all give the default
    // estimate.
    const auto read = m_read.constFind(qobject_cast<const ScheduleEntry *>(entry));
    if (!entry || read == m_read.constEnd())
        return e;
    e.entry = const_cast<ScheduleEntry *>(read.key());
    const PlanEntry &p = read.value().entry;
    e.sec = m_estimator.estimateSec(p);
    e.factor = m_estimator.factor(p.scanType);
    // -1 stands for an entry with no end noted since the last run started.
    e.measuredSec = m_measured.value(read.key(), -1);
    e.baseSec = m_estimator.baseSec(p);
    e.scanType = p.scanType;
    return e;
}
