/*
 * Turns each published run state into looks on the forms of the entries it moved. follow compares
 * the new state with the one kept, stores it, and calls show for the steps concerned; show asks
 * EntryRunLook::of how the step should look and applies that to the form.
 */
#include "mainframe/runlooks.h"

#include "exec/exec.h"
#include "mainframe/entrylook.h"

EntryRunLook EntryRunLook::of(const RunState &state, qsizetype step)
{
    using S = RunProgress::EntryState;
    EntryRunLook look;
    if (step < 0)
        return look;
    // Checked before the outcomes, so an open entry shows as measuring even when an outcome is
    // recorded for its step.
    if (step == state.currentEntry) {
        look.state = S::Measuring;
        return look;
    }
    const auto ended = state.outcomes.constFind(int(step));
    if (ended == state.outcomes.constEnd())
        return look;
    switch (ended->result) {
    case Exec::EntryEndedWell:
        look.state = S::EndedWell;
        break;
    case Exec::EntryEndReleased:
        look = {S::EndedWell, ended->message, RunProgress::EndNote::Released};
        break;
    case Exec::EntryMeasuredAgain:
        look = {S::EndedWell, ended->message, RunProgress::EndNote::MeasuredAgain};
        break;
    case Exec::EntryStopped:
        look.state = S::Stopped;
        break;
    default:
        look = {S::EndedWithError, ended->message, RunProgress::EndNote::None};
        break;
    }
    return look;
}

RunLooks::RunLooks(EntryAt entryAt, FormOf formOf, QObject *parent)
    : QObject(parent), m_entryAt(std::move(entryAt)), m_formOf(std::move(formOf))
{
}

void RunLooks::follow(const RunState &state)
{
    const bool newRun = state.runNumber != m_state.runNumber;
    const bool newEnd = state.endedEntry >= 0 && (newRun || state.endNumber != m_state.endNumber);
    // After a new run the old step number belongs to another list, so -1 makes show pass over it.
    const qsizetype was = newRun ? -1 : m_state.currentEntry;
    if (newRun) {
        for (const QPointer<QObject> &entry : std::as_const(m_shown)) {
            if (entry)
                EntryLook::apply(m_formOf(entry), RunProgress::EntryState::NotRun);
        }
        m_shown.clear();
    }
    // Stored before show is called, because lookOf reads the state kept here.
    m_state = state;
    show(was);
    if (state.currentEntry != was)
        show(state.currentEntry);
    // An entry can open and end between two states: with 2 open before, 4 open now and 3 ended,
    // steps 2 and 4 are shown above and 3 here.
    if (newEnd && state.endedEntry != was && state.endedEntry != state.currentEntry)
        show(state.endedEntry);
}

void RunLooks::show(qsizetype step)
{
    QObject *entry = step >= 0 ? m_entryAt(step) : nullptr;
    if (!entry)
        return;
    const EntryRunLook look = lookOf(step);
    if (look.state == RunProgress::EntryState::NotRun)
        m_shown.remove(step);
    else
        m_shown.insert(step, entry);
    EntryLook::apply(m_formOf(entry), look.state, look.message, look.note);
}
