/*
 * Keeps, for each step of the run's list, its state, message, times and end note, and signals the
 * changes. noticeRunStarted lays out the list, noticeExecuting opens a step, noticeEntryEnded
 * closes it and noticeFinished closes the run. State changes go through setState, which keeps
 * times and note in line with the state. Steps are places in the run's list; callers holding an
 * entry pointer instead are led to its step by indexOf.
 */
#include "mainframe/runprogress.h"

#include "exec/runstate.h"

RunProgress::RunProgress(QObject *parent) : QObject(parent) {}

// The caller's pointer is only compared, not followed, so it may belong to an entry already
// deleted.
qsizetype RunProgress::indexOf(const QObject *entry) const
{
    if (!entry)
        return -1;
    // By the index made at the run's start; an entry deleted since (its pointer gone null) is
    // not found even where a new object took its address.
    const qsizetype i = m_index.value(entry, -1);
    return i >= 0 && m_items[i].entry == entry ? i : -1;
}

RunProgress::EntryState RunProgress::state(const QObject *entry) const
{
    const qsizetype i = indexOf(entry);
    // An entry outside the run reads the same as one still waiting in it.
    return i < 0 ? EntryState::NotRun : m_items[i].state;
}

QString RunProgress::message(const QObject *entry) const
{
    const qsizetype i = indexOf(entry);
    return i < 0 ? QString() : m_items[i].message;
}

RunProgress::EndNote RunProgress::endNote(const QObject *entry) const
{
    const qsizetype i = indexOf(entry);
    return i < 0 ? EndNote::None : m_items[i].note;
}

QDateTime RunProgress::startedAt(const QObject *entry) const
{
    const qsizetype i = indexOf(entry);
    return i < 0 ? QDateTime() : m_items[i].start;
}

QDateTime RunProgress::endedAt(const QObject *entry) const
{
    const qsizetype i = indexOf(entry);
    return i < 0 ? QDateTime() : m_items[i].end;
}

QObject *RunProgress::entryAt(qsizetype step) const
{
    return step >= 0 && step < m_items.size() ? m_items[step].entry.data() : nullptr;
}

// A deleted entry stays in the list as null, so that each index is still the step number.
QList<QObject *> RunProgress::runEntries() const
{
    QList<QObject *> entries;
    entries.reserve(m_items.size());
    for (const Item &item : m_items)
        entries.append(item.entry.data());
    return entries;
}

QString RunProgress::stateName(EntryState state)
{
    switch (state) {
    case EntryState::NotRun:
        return QStringLiteral("not yet run");
    case EntryState::Measuring:
        return QStringLiteral("measuring");
    case EntryState::EndedWell:
        return QStringLiteral("ended well");
    case EntryState::EndedWithError:
        return QStringLiteral("error");
    case EntryState::Stopped:
        return QStringLiteral("stopped");
    }
    return QString();
}

// Resets the states but keeps the items, so steps stay valid. m_runEnd and m_running are left as
// they are.
void RunProgress::clear()
{
    setCurrent(nullptr);
    for (qsizetype i = 0; i < m_items.size(); ++i)
        setState(i, EntryState::NotRun);
}

void RunProgress::noticeRunStarted(QList<QObject *> entries)
{
    // Must come before the old items are dropped: it tells listeners that the entries of the last
    // run are back to "not yet run".
    clear();
    m_items.clear();
    m_index.clear();
    m_runEnd = RunEnd::None;
    m_items.reserve(entries.size());
    m_index.reserve(entries.size());
    for (QObject *o : entries) {
        // An entry listed twice is found at its first place: for A, B, A the index gives A step 0,
        // though step 2 holds it too.
        if (o && !m_index.contains(o))
            m_index.insert(o, m_items.size());
        m_items.append(Item{QPointer<QObject>(o), EntryState::NotRun, QString(), {}, {}});
    }
    emit runStarted();
}

void RunProgress::noticeExecuting(int step)
{
    if (step < 0 || step >= m_items.size())
        return;
    // An entry still shown as measuring has not had its end reported: it was left for this one.
    if (QObject *was = m_current.data()) {
        const qsizetype i = indexOf(was);
        if (i >= 0 && i != step && m_items[i].state == EntryState::Measuring)
            setState(i, EntryState::Stopped);
    }
    m_runEnd = RunEnd::None; // a resume goes on with the run
    // The times are set before setState emits, so a listener already reads the new start and no
    // old end.
    m_items[step].start = QDateTime::currentDateTime();
    m_items[step].end = QDateTime();
    setState(step, EntryState::Measuring);
    setCurrent(m_items[step].entry.data());
    setRunning(true);
}

// Results 0, 3 and 4 count as ended well, 2 as stopped, anything else as an error. The message is
// kept for 3, 4 and errors, and dropped for 0 and 2.
void RunProgress::noticeEntryEnded(int step, int result, QString message)
{
    if (step < 0 || step >= m_items.size())
        return;
    // Set before setState signals the change; setState clears it again for any state but ended
    // well.
    m_items[step].note = result == 3   ? EndNote::Released
                         : result == 4 ? EndNote::MeasuredAgain
                                       : EndNote::None;
    switch (result) {
    case 0:
        setState(step, EntryState::EndedWell);
        break;
    case 3: // its end released by the operator
    case 4: // measured again after an interruption
        setState(step, EntryState::EndedWell, message);
        break;
    case 2:
        setState(step, EntryState::Stopped);
        break;
    default:
        setState(step, EntryState::EndedWithError, message);
        break;
    }
    // An end told for another step leaves the current entry alone.
    if (m_current == m_items[step].entry)
        setCurrent(nullptr);
}

void RunProgress::noticeFinished(bool ok)
{
    // The engine reports the end of an open entry before "finished"; one it did not is left
    // as the run ended, never as ended well.
    if (QObject *was = m_current.data()) {
        const qsizetype i = indexOf(was);
        if (i >= 0 && m_items[i].state == EntryState::Measuring)
            setState(i, ok ? EntryState::Stopped : EntryState::EndedWithError);
    }
    // Stored before the signals below go out, so a listener finds how the run ended.
    m_runEnd = ok ? RunEnd::Ok : RunEnd::Error;
    setCurrent(nullptr);
    setRunning(false);
}

// The end time is stamped on leaving "measuring", or when none is set yet, as for an entry that
// fails before it was measured. A later change from one ended state to another keeps the first end
// time.
void RunProgress::setState(qsizetype step, EntryState state, const QString &message)
{
    Item &item = m_items[step];
    if (item.state == state && item.message == message)
        return;
    // An end is when the entry left "measuring"; going back to "not yet run" forgets both times.
    if (state == EntryState::NotRun)
        item.start = item.end = QDateTime();
    else if (state != EntryState::Measuring &&
             (item.state == EntryState::Measuring || !item.end.isValid()))
        item.end = QDateTime::currentDateTime();
    item.state = state;
    item.message = message;
    if (state != EntryState::EndedWell)
        item.note = EndNote::None;
    // A deleted entry changes its state silently, as there is no object left to name in the
    // signal.
    if (item.entry)
        emit entryStateChanged(item.entry.data(), state);
}

void RunProgress::setCurrent(QObject *entry)
{
    if (m_current == entry)
        return;
    m_current = entry;
    emit currentChanged(entry);
}

void RunProgress::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged(running);
}

void RunProgress::noticeRunState(const RunState &state)
{
    // An end is known by its run and end number together: run 4, end 2 published twice counts
    // once, while run 5, end 2 is new. A negative endedEntry means there is no end to take.
    const bool newEnd =
        state.endedEntry >= 0 && (state.runNumber != m_seenRun || state.endNumber != m_seenEnd);
    // Remembered before the end is handled, so the same state told again from within a listener
    // would not count twice.
    m_seenRun = state.runNumber;
    m_seenEnd = state.endNumber;
    if (newEnd)
        noticeEntryEnded(state.endedEntry, state.endedResult, state.endedMessage);
}
