/*
 * Answers the status service's questions from RunProgress and from the last hold reason. Entry
 * states, times and messages are read from RunProgress at each call and not copied; only the hold
 * reason is kept here. Signals of RunProgress are passed on as changes of the run or of one entry,
 * after which a listener asks again. Once RunProgress is deleted the guarded pointer is null and
 * the answers fall back to empty values.
 */
#include "mainframe/progressrunstates.h"

#include "exec/exec.h"

ProgressRunStates::ProgressRunStates(RunProgress *progress, QObject *parent)
    : RunStateSource(parent), m_progress(progress)
{
    // A new run tells each entry it takes back to "not yet run" before it starts.
    connect(progress, &RunProgress::runStarted, this, &RunStateSource::runChanged);
    connect(progress, &RunProgress::entryStateChanged, this,
            [this](QObject *entry) { emit entryChanged(entry); });
    // Which entry is current shows in the answers too, so a change of it is told as a change of
    // that entry.
    connect(progress, &RunProgress::currentChanged, this,
            [this](QObject *entry) { emit entryChanged(entry); });
    connect(progress, &RunProgress::runningChanged, this, &RunStateSource::runChanged);
}

void ProgressRunStates::setTakesPart(std::function<bool(const QObject *)> takesPart)
{
    // An empty function makes every entry take part. The answer decides both which entries are
    // skipped and whether a run counts as ended, hence the general signal.
    m_takesPart = std::move(takesPart);
    emit changed();
}

// Skipped does not come from here, as it depends on the entry and not on its state; entryState()
// adds it.
WatchEntryState ProgressRunStates::watchState(RunProgress::EntryState state)
{
    switch (state) {
    case RunProgress::EntryState::NotRun:
        return WatchEntryState::NotYetRun;
    case RunProgress::EntryState::Measuring:
        return WatchEntryState::Measuring;
    case RunProgress::EntryState::EndedWell:
        return WatchEntryState::EndedWell;
    case RunProgress::EntryState::EndedWithError:
        return WatchEntryState::Error;
    case RunProgress::EntryState::Stopped:
        return WatchEntryState::Stopped;
    }
    return WatchEntryState::NotYetRun;
}

// The order of the tests matters: a hold comes before everything else, then a run of no entries is
// idle, and only then does the way the run ended count.
WatchRunState ProgressRunStates::runState() const
{
    // The engine says "no longer held" when its run stops, so a hold is always of a run.
    if (!m_heldWhy.isEmpty())
        return WatchRunState::Held;
    if (!m_progress || m_progress->runSize() == 0)
        return WatchRunState::Idle;
    switch (m_progress->runEnd()) {
    case RunProgress::RunEnd::None:
        return WatchRunState::Running; // accepted, or going on
    case RunProgress::RunEnd::Error:
        return WatchRunState::Stopped;
    case RunProgress::RunEnd::Ok:
        break;
    }
    // Ended: the engine ended well and nothing taking part is left to measure.
    for (qsizetype i = 0; i < m_progress->runSize(); ++i) {
        const QObject *entry = m_progress->entryAt(i);
        if (!entry || !takesPart(entry))
            continue;
        const RunProgress::EntryState s = m_progress->state(entry);
        // An entry that ended in error is done and does not make the run stopped. If one of three
        // entries was not run, the run is stopped when that entry takes part, and ended when it
        // does not.
        if (s == RunProgress::EntryState::NotRun || s == RunProgress::EntryState::Stopped ||
            s == RunProgress::EntryState::Measuring)
            return WatchRunState::Stopped;
    }
    return WatchRunState::Ended;
}

WatchHold ProgressRunStates::hold() const
{
    if (m_heldWhy.isEmpty())
        return WatchHold::None;
    // The engine holds for the server, or for the target once the server is there.
    return m_heldWhy == Exec::serverAwayText() ? WatchHold::Server : WatchHold::Target;
}

int ProgressRunStates::runSize() const
{
    return m_progress ? int(m_progress->runSize()) : 0;
}

int ProgressRunStates::stepOf(const QObject *entry) const
{
    return m_progress ? int(m_progress->stepOf(entry)) : -1;
}

int ProgressRunStates::currentStep() const
{
    return m_progress ? stepOf(m_progress->current()) : -1;
}

WatchEntryState ProgressRunStates::entryState(int step) const
{
    const QObject *entry = m_progress ? m_progress->entryAt(step) : nullptr;
    if (!entry)
        return WatchEntryState::NotYetRun;
    const WatchEntryState s = watchState(m_progress->state(entry));
    // Only an entry not yet run can become skipped; one that has run keeps its result even if it
    // is taken out afterwards.
    return s == WatchEntryState::NotYetRun && !takesPart(entry) ? WatchEntryState::Skipped : s;
}

QDateTime ProgressRunStates::entryStart(int step) const
{
    return m_progress ? m_progress->startedAt(m_progress->entryAt(step)) : QDateTime();
}

QDateTime ProgressRunStates::entryEnd(int step) const
{
    return m_progress ? m_progress->endedAt(m_progress->entryAt(step)) : QDateTime();
}

QString ProgressRunStates::entryMessage(int step) const
{
    return m_progress ? m_progress->message(m_progress->entryAt(step)) : QString();
}

// An empty reason ends the hold. The same reason again emits nothing.
void ProgressRunStates::noticeRunHeld(const QString &why)
{
    if (why == m_heldWhy)
        return;
    m_heldWhy = why;
    emit runChanged();
}
