// Going on after a failed entry: the failed entry is reported as at any error, "Stop" goes to
// the target, and the next checked entry starts from a clean state: nothing the failed entry
// left raised holds it, a measurement it stopped is awaited first, and it moves the
// monochromator and the holder whatever the entry before it says.
#include "exec/exec.h"

#include <QTimer>

#include "exec/execlogcolours.h"
#include "exec/targetcommands.h"

using ExecLog::NoteLine;
using ExecLog::TraceLine;

void Exec::setGoOnAfterError(bool f)
{
    if (m_goOnAfterError == f)
        return;
    m_goOnAfterError = f;
    emit log(f ? tr("After an entry error the run goes on with the next checked entry.")
               : tr("An entry error stops the run."),
             NoteLine);
}

void Exec::goOnAfterFailedEntry()
{
    const int failed = m_current;
    m_timer->stop();
    m_waitTimer->stop();
    // Where a move stopped half-way left the monochromator or the holder is not known.
    if (m_flags[MainThIsMoving])
        m_movedToEV.reset();
    if (m_flags[SHolderIsMoving])
        m_movedToHolder.reset();
    sendToTarget(TargetCommands::stop());
    noteMeasurementStopped();
    if (!m_endError.isEmpty())
        emit log(m_endError, TraceLine);
    endEntry(EntryEndedWithError, m_endError);
    m_endError.clear();
    m_hadFailedEntry = true;

    // The stopped measurement's end stays awaited; every other hold of the failed entry goes.
    const bool stoppedEnd = m_stoppedEnd, stoppedDark = m_stoppedDark;
    lowerTargetHolds();
    m_stoppedEnd = stoppedEnd;
    m_stoppedDark = stoppedDark;
    if (m_flags[ICGasesChanging] || m_flags[HOCMModeChanging] || m_flags[MonoModeChanging]) {
        // The beamline may not be set as the failed entry asked: the next entry asks all over.
        setICGasesChanging(false);
        setHOCMModeChanging(false);
        setMonoModeChanging(false);
        m_setupOf.reset();
        emit promptsWithdrawn();
    }
    m_forceMoves = true;
    m_unanswered.clear(); // what the failed entry is still owed is nobody's now
    emit log(tr("Entry %1 ended with an error; \"Stop\" is sent and the run goes on with the next "
                "checked entry.")
                 .arg(failed + 1),
             NoteLine);
    m_failedEntry = failed;
    m_current = failed + 1;
    m_stage = RunStage::Initialize;
    // Not within the call that reported the error: it may be in the middle of a stage.
    QTimer::singleShot(0, this, &Exec::startOneSchedule);
}

bool Exec::lateErrorOfFailedEntry(const QString &msg)
{
    if (m_failingOwn || !m_running || m_failedEntry < 0 || m_measPhase != MeasPhase::None)
        return false;
    emit log(tr("Entry %1 has ended with an error already; its later report is not held against "
                "the next entry: %2")
                 .arg(m_failedEntry + 1)
                 .arg(msg.trimmed()),
             NoteLine);
    return true;
}
