/*
 * Works out from the lamp bits which raised flags keep the run waiting, compares two states, and
 * folds the states sent by the engine into one kept state. A state brings at most one ended entry
 * with it; publish() adds that end to the outcomes gathered so far for the same run number and
 * starts from none when the number changes. The signal goes out after the merge, so receivers get
 * the gathered outcomes with it.
 */
#include "exec/runstate.h"

void RunState::setLamp(RunLamp l, bool on)
{
    // Lamp n is bit n, as lamp() reads it: SHolderIsMoving is 2, so its bit is 4.
    const quint32 bit = 1u << int(l);
    lamps = on ? (lamps | bit) : (lamps & ~bit);
}

bool RunState::holdsTheRun(RunLamp l)
{
    // The ready lamp and the three error lamps fall to the default: they are shown, but
    // waitingFor() leaves them out.
    switch (l) {
    case RunLamp::MainThIsMoving:
    case RunLamp::SHolderIsMoving:
    case RunLamp::ICGasesChanging:
    case RunLamp::HOCMModeChanging:
    case RunLamp::MonoModeChanging:
    case RunLamp::InDarkMeas:
    case RunLamp::InXafsMeas:
    case RunLamp::BusyAskingBlockNum:
        return true;
    default:
        return false;
    }
}

QList<RunLamp> RunState::waitingFor() const
{
    QList<RunLamp> held;
    for (int l = 0; l < LampCount; ++l) {
        if (lamp(RunLamp(l)) && holdsTheRun(RunLamp(l)))
            held.append(RunLamp(l));
    }
    return held;
}

bool RunState::sameApartFromOutcomes(const RunState &o) const
{
    return running == o.running && stage == o.stage && stageText == o.stageText &&
           currentEntry == o.currentEntry && lamps == o.lamps && hold == o.hold &&
           holdWhy == o.holdWhy && errorMessage == o.errorMessage && errorNumber == o.errorNumber &&
           remoteErrorMessage == o.remoteErrorMessage && waitWarning == o.waitWarning &&
           releasable == o.releasable && panelShown == o.panelShown && runNumber == o.runNumber &&
           endedEntry == o.endedEntry && endedResult == o.endedResult &&
           endedMessage == o.endedMessage && endNumber == o.endNumber;
}

bool RunState::operator==(const RunState &o) const
{
    return sameApartFromOutcomes(o) && outcomes == o.outcomes;
}

RunStatePublisher::RunStatePublisher(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<RunState>("RunState");
}

void RunStatePublisher::publish(const RunState &next)
{
    // The engine sends only the latest end; the outcomes of the run are gathered here, so that
    // a state crossing threads stays small however long the schedule.
    const bool sameRun = next.runNumber == m_state.runNumber;
    // The end number decides, since one entry may end twice; a new run may reuse a number, so
    // there any ended entry counts as new.
    const bool newEnd = next.endedEntry >= 0 && (!sameRun || next.endNumber != m_state.endNumber);
    if (sameRun && !newEnd && next.sameApartFromOutcomes(m_state))
        return;
    RunState merged = next;
    merged.outcomes.clear();
    if (sameRun)
        merged.outcomes = std::move(m_state.outcomes);
    // Inserting replaces an earlier outcome of the same step, so the last end of a repeated entry
    // stands.
    if (newEnd)
        merged.outcomes.insert(next.endedEntry, {next.endedResult, next.endedMessage});
    m_state = std::move(merged);
    emit changed(m_state);
}
