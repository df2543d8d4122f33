#include "mainframe/runplanner.h"

#include <QHash>

#include <algorithm>

#include "config/tables.h"
#include "mainframe/planentryreader.h"
#include "schedule/scheduleentry.h"

namespace
{
constexpr int ClockRefreshMs = 5000;
constexpr int EditRefreshMs = 100;
} // namespace

RunPlanner::RunPlanner(ScheduleSource schedule, const EstimateSettings &settings, QObject *parent)
    : QObject(parent), m_schedule(std::move(schedule)),
      m_clock([] { return QDateTime::currentDateTime(); }), m_estimator(settings)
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

void RunPlanner::watch(ScheduleEntry *entry)
{
    if (m_watched.contains(entry))
        return;
    m_watched.insert(entry);
    connect(entry, &QObject::destroyed, this, [this, entry] {
        m_watched.remove(entry);
        m_read.remove(entry);
        scheduleChanged();
    });
    // Any value, the block nodes included, can change the estimate or the prompts.
    connect(entry, &ScheduleEntry::changed, this, [this, entry] {
        m_read.remove(entry);
        scheduleChanged();
    });
}

PlanEntry RunPlanner::planEntryOf(ScheduleEntry *entry, int number)
{
    watch(entry);
    auto it = m_read.find(entry);
    if (it == m_read.end())
        it = m_read.insert(entry, readPlanEntry(*entry, number));
    PlanEntry p = it.value();
    p.number = number;
    return p;
}

void RunPlanner::prepare(const QList<ScheduleEntry *> &entries)
{
    for (ScheduleEntry *entry : entries)
        planEntryOf(entry, 0);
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
    if (!m_running || index != m_current || m_current >= m_runList.size() || m_entryMeasured)
        return;
    m_entryMeasured = true;
    if (ScheduleEntry *ended = m_runList.at(m_current)) {
        if (!m_measured.contains(ended))
            connect(ended, &QObject::destroyed, this, [this, ended] { m_measured.remove(ended); });
        m_measured.insert(ended, currentElapsedSec());
    }
    if (!endedWell) {
        refresh();
        return;
    }
    ScheduleEntry *entry = m_runList.at(m_current);
    if (!entry)
        return;
    const PlanEntry p = readPlanEntry(*entry, numberOf(entry, m_current));
    const double measured = currentElapsedSec();
    const double estimated = m_estimator.estimateSec(p);
    m_estimator.learn(p.scanType, m_estimator.baseSec(p), measured);
    emit entryMeasured(p.number, p.scanType, measured, estimated, m_estimator.factor(p.scanType));
    refresh();
}

void RunPlanner::noticeFinished(bool)
{
    m_running = false;
    m_inRun = false;
    m_current = -1;
    m_entryStarted = QDateTime();
    refresh();
}

void RunPlanner::noticePendingPrompts(int count)
{
    const QDateTime t = now();
    if (count > 0 && !m_waitStarted.isValid())
        m_waitStarted = t;
    else if (count <= 0 && m_waitStarted.isValid()) {
        m_waitMsInEntry += std::max<qint64>(0, m_waitStarted.msecsTo(t));
        m_waitStarted = QDateTime();
    }
    m_pendingPrompts = std::max(count, 0);
    refresh();
}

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

int RunPlanner::numberOf(ScheduleEntry *entry, int listIndex) const
{
    // The row number shown now; an entry that left the schedule keeps its place in the run.
    const qsizetype row = m_schedule().indexOf(entry);
    return row >= 0 ? int(row) + 1 : listIndex + 1;
}

void RunPlanner::refresh()
{
    m_soon.stop();
    m_planTime = now();
    const QList<ScheduleEntry *> schedule = m_schedule();

    QHash<ScheduleEntry *, PlanEntry> read;
    m_entryEstimates.clear();
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        ScheduleEntry *e = schedule.at(i);
        const PlanEntry p = planEntryOf(e, int(i) + 1);
        read.insert(e, p);
        m_entryEstimates.append({e, m_estimator.estimateSec(p), m_estimator.factor(p.scanType),
                                 m_measured.value(e, -1)});
    }

    m_planned.clear();
    RunPosition position;
    if (m_inRun) {
        for (int i = 0; i < m_runList.size(); ++i) {
            ScheduleEntry *e = m_runList.at(i);
            PlanEntry p;
            if (!e)
                p.exec = false; // the engine passes over an entry that is gone
            else if (read.contains(e))
                p = read.value(e);
            else
                p = planEntryOf(e, i + 1);
            m_planned.append(p);
        }
        position.running = m_running;
        position.current = m_current;
        position.elapsedSec = currentElapsedSec();
    } else {
        for (ScheduleEntry *e : schedule)
            m_planned.append(read.value(e));
    }

    std::optional<double> toEnd;
    if (m_beamtimeEnd.set)
        toEnd = m_planTime.msecsTo(m_beamtimeEnd.at) / 1000.0;
    const ConfiguredTables &tables = ConfiguredTables::instance();
    m_plan = planRun(m_planned, position, m_estimator, tables.hocModes, tables.monoModes, toEnd);
    emit updated();
}
