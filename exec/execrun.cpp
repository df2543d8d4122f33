// The engine's run control: Start with its checks, each entry's start with its snapshot,
// Stop, Resume and the stop after the entry in measurement.
#include "exec/exec.h"

#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <cmath>

#include "exec/execbindings.h"
#include "exec/execlogcolours.h"
#include "exec/targetcommands.h"

using ExecLog::NoteLine;
using ExecLog::TraceLine;

void Exec::sendToTarget(const QString &cmd)
{
    emit sendCmd(QString(), m_targetCh, cmd);
    noteSent(cmd);
}

bool Exec::refuseStart(const QString &msg)
{
    setFlag(ErrStartingXafsMeas, true);
    m_errMsg = msg;
    putUpErrorMessage();
    if (!m_stoppedEnd)
        setFlag(InXafsMeas, false);
    return false;
}

QString Exec::generatedDataFileName(int index) const
{
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    return QStringLiteral("%1-%2-%3")
        .arg(now.toString(QStringLiteral("yyMMdd")), now.toString(QStringLiteral("hhmmss")),
             QString::number(index + 1).rightJustified(5, QLatin1Char('0')));
}

void Exec::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

DataFileNamer Exec::dataFileNamer() const
{
    // Runs in the GUI thread: the clock is read there, nothing of the engine is touched.
    return [this](int index, const ExecEntryValues &v) {
        return QStringLiteral("%1-%2-%3")
            .arg(generatedDataFileName(index), v.targetElm, v.targetCore);
    };
}

void Exec::start(QList<ScheduleEntry *> ss)
{
    startEntries(scheduleEntriesAsObjects(ss));
}

void Exec::startEntries(QList<QObject *> ss)
{
    if (m_running)
        return;
    if (!m_timer) {
        qWarning("Exec: start before setup is ignored");
        return;
    }
    if (!m_clientIsConnected()) {
        refuseStart(tr("Not connected to Tarvo."));
        return;
    }
    if (!m_flags[TargetIsReady]) {
        refuseStart(tr("Dorvak is not connected."));
        return;
    }

    // One hand-over: guard the entries, refuse an entry that could never get past its block
    // settings, and fill the empty data-file names.
    QList<QPointer<QObject>> entries;
    QString refusal;
    std::shared_ptr<ExecEntryAccess> access = m_access;
    const DataFileNamer namer = dataFileNamer();
    runInGui([&] {
        for (QObject *o : ss)
            entries.append(QPointer<QObject>(o));
        refusal = checkEntriesAtStart(*access, entries, namer);
    });
    if (!refusal.isEmpty()) {
        refuseStart(refusal);
        return;
    }

    m_running = true;
    m_ss = entries;
    m_current = 0;
    // A new run trusts nothing the target was said to be doing before it (a lost end event).
    m_targetLost = false;
    m_serverLost = false;
    m_forceMoves = false;
    m_setupOf.reset();
    m_movesOf.reset();
    m_movedToEV.reset();
    m_movedToHolder.reset();
    m_startsSent.clear();
    m_hadFailedEntry = false;
    m_failedEntry = -1;
    m_firstFile.clear();
    m_attemptFile.clear();
    // A measurement stopped before is still awaited: its end would pass for this run's.
    const bool stoppedEnd = m_stoppedEnd, stoppedDark = m_stoppedDark;
    const QStringList stale = lowerTargetHolds();
    m_measPhase = MeasPhase::None;
    m_darkSent = false;
    m_stoppedEnd = stoppedEnd;
    m_stoppedDark = stoppedDark;
    // Prompts left pending by the last run asked for another entry's setup: this run asks its own.
    if (m_flags[ICGasesChanging] || m_flags[HOCMModeChanging] || m_flags[MonoModeChanging]) {
        setICGasesChanging(false);
        setHOCMModeChanging(false);
        setMonoModeChanging(false);
        emit log(tr("Start: the prompts left pending by the last run are withdrawn."), NoteLine);
    }
    emit promptsWithdrawn();
    if (!stale.isEmpty())
        emit log(tr("Start: flags left from before are lowered: %1.")
                     .arg(stale.join(QStringLiteral(", "))),
                 NoteLine);
    m_hocmRowNoted = false;
    m_monoRowNoted = false;
    setFlag(ErrStartingXafsMeas, false);
    m_errMsg.clear();
    putUpErrorMessage();
    QList<QObject *> started;
    for (const QPointer<QObject> &e : m_ss)
        started.append(e.data());
    ++m_runNumber;
    m_endNumber = 0;
    m_endedEntry = -1;
    m_endedMessage.clear();
    m_unanswered.clear();
    // The run is taken: its first command goes out before the window takes in the run's list.
    sendToTarget(TargetCommands::setAutoModeEnable0());
    emit runStarted(started);
    publishRun();
    emit execNext();
}

void Exec::startOneSchedule()
{
    if (!m_running)
        return;
    if (m_current < 0 || m_current >= m_ss.size()) {
        stop(true);
        return;
    }
    // Unchecked and removed entries are walked over, and the next entry's snapshot taken, in
    // one hand-over: every stage of the entry sends what it held when it started.
    EntryWalk walk;
    std::shared_ptr<ExecEntryAccess> access = m_access;
    const ExecEntryList entries = m_ss;
    const DataFileNamer namer = dataFileNamer();
    const int from = m_current;
    const std::function<double(QObject *)> estimate = m_estimate;
    double estimateSec = -1;
    if (!runInGui([&] {
            walk = walkToNextEntry(*access, entries, from, namer);
            QObject *next =
                walk.next >= 0 && walk.next < entries.size() ? entries[walk.next].data() : nullptr;
            if (estimate && next)
                estimateSec = estimate(next);
        }))
        return; // the thread is ending
    for (int k : std::as_const(walk.gone))
        emit log(tr("Entry %1 is no longer in the schedule; it is skipped.").arg(k + 1), NoteLine);
    m_current = walk.next;
    if (m_current < 0 || m_current >= m_ss.size()) {
        stop(true);
        return;
    }
    m_entry = walk.snapshot;
    // Answers still due are the run's own or this entry's: an earlier entry's are not awaited.
    m_unanswered.removeIf([](const SentCommand &c) { return c.ofEntry; });
    m_entrySent = false;
    m_blockNote.clear();
    m_answerWaitOver = false;
    m_answerWait.invalidate();
    m_entryEstimateSec = std::isfinite(estimateSec) ? estimateSec : -1;
    nameThisAttempt();
    emit executing(m_current);
    publishRun();
    m_entryOpen = true;
    setFlag(ErrStartingXafsMeas, false);
    m_errMsg.clear();
    putUpErrorMessage();
    setFlag(ErrSHolderMove, false);
    m_stage = RunStage::Initialize;
    m_setupChecked = false;
    m_workedStage = stageName(0);
    m_endNote.clear();
    m_timer->start();
    m_waitTimer->start();
}

void Exec::stop(bool ok)
{
    if (!m_running)
        return;
    const bool goOn =
        !ok && m_entryOpen && m_goOnAfterError && !m_stopAfterEntry && !m_errorEndsRun;
    m_errorEndsRun = false;
    if (goOn) {
        goOnAfterFailedEntry();
        return;
    }
    m_running = false;
    m_failedEntry = -1;
    // A move stopped half-way leaves the position unknown: a resume sends it again.
    if (m_flags[MainThIsMoving])
        m_movedToEV.reset();
    if (m_flags[SHolderIsMoving])
        m_movedToHolder.reset();
    if (m_heldFor != NotHeld)
        emit runHeld(QString());
    m_heldFor = NotHeld;
    m_timer->stop();
    m_waitTimer->stop();
    m_waitWarning.clear();
    m_waitReleasable = false;
    publishRun();
    sendToTarget(TargetCommands::stop());
    noteMeasurementStopped();
    // The log (and an unattended run's output) says why the entry ended, as the panel does.
    if (!ok && m_entryOpen && !m_endError.isEmpty())
        emit log(m_endError, TraceLine);
    endEntry(ok ? EntryStopped : EntryEndedWithError, ok ? QString() : m_endError);
    m_endError.clear();
    if (m_stopAfterEntry) {
        m_stopAfterEntry = false; // it meant this run only
        emit stopAfterEntryChanged(false);
    }
    showStage(stageName(NotInExecStage));
    // A run that went on after a failed entry did not end well, however it ended.
    publishRun();
    emit finished(ok && !m_hadFailedEntry);
}

void Exec::setStopAfterEntry(bool f)
{
    if (!m_running)
        f = false; // no run to stop after: the button goes back
    if (m_stopAfterEntry != f) {
        m_stopAfterEntry = f;
        emit log(f ? tr("The run will stop when this entry has ended.")
                   : tr("The run will go on after this entry."),
                 NoteLine);
    }
    emit stopAfterEntryChanged(m_stopAfterEntry);
}

void Exec::endEntry(Exec::EntryEnd result, const QString &message)
{
    if (!m_entryOpen)
        return;
    m_entryOpen = false;
    QStringList said{message, m_blockNote};
    said.removeAll(QString());
    emit entryEnded(m_current, int(result), said.join(QLatin1Char(' ')));
    m_endedEntry = m_current;
    m_endedResult = int(result);
    m_endedMessage = said.join(QLatin1Char(' '));
    ++m_endNumber;
    publishRun();
}

void Exec::resume(Exec::ResumeMode mode)
{
    if (m_running)
        return;
    if (!m_timer) {
        qWarning("Exec: resume before setup is ignored");
        return;
    }
    // The stopped measurement's end is still awaited whatever the mode: the tick holds for it.
    if (mode == ResumeFromNext) {
        if (!m_stoppedEnd)
            setFlag(InXafsMeas, false);
        m_current += 1;
    } else if (mode == ResumeFromInit) {
        if (!m_stoppedEnd)
            setFlag(InXafsMeas, false);
    }
    m_running = true;
    emit execNext();
}

void Exec::skipGoneEntry()
{
    endEntry(EntryEndedWithError, tr("The entry is no longer in the schedule."));
    emit log(tr("Entry %1 is no longer in the schedule; it is skipped.").arg(m_current + 1),
             NoteLine);
    m_current += 1;
    emit execNext();
}
