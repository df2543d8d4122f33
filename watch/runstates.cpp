/*
 * Turns notices about a run into a state that can be asked for at any time. The notices set a few
 * flags and a list with one entry per step, then emit changed(); the queries work their answers
 * out from these and store nothing. noticeRunStarted comes first, as it builds the list: a notice
 * for a step outside it is dropped.
 */
#include "watch/runstates.h"

SignalRunStates::SignalRunStates(QObject *parent)
    : RunStateSource(parent)
{
}

WatchRunState SignalRunStates::runState() const
{
    if (m_inRun)
        return hold() == WatchHold::None ? WatchRunState::Running : WatchRunState::Held;
    if (!m_ranOnce)
        return WatchRunState::Idle;
    return m_endedWhole ? WatchRunState::Ended : WatchRunState::Stopped;
}

WatchHold SignalRunStates::hold() const
{
    // The engine holds a run while the server is away, or the target after the server is back.
    if (!m_inRun)
        return WatchHold::None;
    // With both away, the server is the one reported.
    if (!m_server)
        return WatchHold::Server;
    if (!m_target)
        return WatchHold::Target;
    return WatchHold::None;
}

WatchEntryState SignalRunStates::entryState(int step) const
{
    if (step < 0 || step >= m_entries.size())
        return WatchEntryState::NotYetRun;
    const Entry &e = m_entries.at(step);
    // Worked out here, not stored: an entry left out of the run that is executed all the same
    // shows its real state.
    if (e.state == WatchEntryState::NotYetRun && !e.takesPart)
        return WatchEntryState::Skipped;
    return e.state;
}

// value() gives a default entry for a step out of range, so these three need no check.
QDateTime SignalRunStates::entryStart(int step) const { return m_entries.value(step).start; }
QDateTime SignalRunStates::entryEnd(int step) const { return m_entries.value(step).end; }
QString SignalRunStates::entryMessage(int step) const { return m_entries.value(step).message; }

void SignalRunStates::noticeRunStarted(const QVector<bool> &takesPart)
{
    m_entries.clear();
    for (bool t : takesPart) {
        Entry e;
        e.takesPart = t;
        m_entries.append(e);
    }
    m_inRun = true;
    m_ranOnce = true;
    m_endedWhole = false;
    m_current = -1;
    // The engine starts only with the server and the target there.
    m_server = m_target = true;
    emit changed();
}

void SignalRunStates::noticeExecuting(int step)
{
    if (step < 0 || step >= m_entries.size())
        return;
    m_inRun = true; // a resume says so only by executing again
    m_endedWhole = false;
    m_current = step;
    Entry &e = m_entries[step];
    e.state = WatchEntryState::Measuring;
    e.start = QDateTime::currentDateTime();
    // A step executed again must not show the end and message of its earlier pass.
    e.end = QDateTime();
    e.message.clear();
    emit changed();
}

void SignalRunStates::noticeEntryEnded(int step, int result, const QString &message)
{
    if (step < 0 || step >= m_entries.size())
        return;
    Entry &e = m_entries[step];
    e.state = result == 0 ? WatchEntryState::EndedWell
              : result == 2 ? WatchEntryState::Stopped
                            : WatchEntryState::Error;
    e.end = QDateTime::currentDateTime();
    e.message = message;
    // An end told late, say of step 2 when 3 is already executing, leaves 3 current.
    if (step == m_current)
        m_current = -1;
    emit changed();
}

void SignalRunStates::noticeFinished(bool ok)
{
    m_inRun = false;
    m_current = -1;
    // Ended: nothing of the run is left to do and nothing of it went wrong at its end.
    bool left = false;
    // An entry in error does not count as left: results 0 and 1 with `ok` give Ended, 0 and 2 give
    // Stopped.
    for (const Entry &e : m_entries)
        if (e.takesPart && (e.state == WatchEntryState::NotYetRun || e.state == WatchEntryState::Measuring
                            || e.state == WatchEntryState::Stopped))
            left = true;
    m_endedWhole = ok && !left;
    emit changed();
}

void SignalRunStates::noticeServerConnected(bool on)
{
    // Only a real change is told, since listeners read everything again on changed().
    if (m_server == on)
        return;
    m_server = on;
    emit changed();
}

void SignalRunStates::noticeTargetReady(bool on)
{
    if (m_target == on)
        return;
    m_target = on;
    emit changed();
}
