// The ends of measurements: an end event counts only for a measurement whose start event
// followed our "Start" (a dark measurement: our "MeasDark"); after a "Stop" nothing new goes
// out until the stopped measurement has ended; a measurement held far past its estimate is
// stopped; an entry measured again writes a data file of its own.
#include "exec/exec.h"

#include <cmath>

#include "exec/execlogcolours.h"
#include "exec/targetcommands.h"

using ExecLog::NoteLine;

namespace
{
// While the run waits for a stopped measurement's end, the target is asked this often whether
// it still measures.
constexpr qint64 BusyAskMs = 5000;
} // namespace

void Exec::setStoppedEndWaitSec(int seconds)
{
    m_stoppedEndWaitSec = std::max(0, seconds);
}

void Exec::setHoldLimit(double factor, double marginSec)
{
    m_holdFactor = std::isfinite(factor) && factor > 0 ? factor : 0;
    m_holdMarginSec = std::isfinite(marginSec) && marginSec > 0 ? marginSec : 0;
}

void Exec::setEntryEstimate(std::function<double(QObject *)> estimate)
{
    m_estimate = std::move(estimate);
}

QString Exec::attemptFileName(const QString &name, int attempt)
{
    const QString suffix = QStringLiteral("_%1").arg(attempt);
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const int sep =
        int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    // "cu.dat" gives "cu_2.dat"; a name without an extension (or only a leading dot) gets it at
    // its end.
    if (dot > sep + 1)
        return name.left(dot) + suffix + name.mid(dot);
    return name + suffix;
}

// ---- the target's events ------------------------------------------------------------------

void Exec::setInXafsMeas(bool f)
{
    if (f) {
        // The start event of our Start, or, while no run goes on, whatever the target does.
        if (m_measPhase == MeasPhase::StartSent) {
            m_measPhase = MeasPhase::Started;
            setFlag(InXafsMeas, true);
        } else if (!m_running && !m_stoppedEnd) {
            setFlag(InXafsMeas, true);
        } else if (m_measPhase == MeasPhase::None && !m_stoppedEnd) {
            emit log(tr("A start of measurement came that no \"Start\" of this run asked for; it "
                        "is not counted."),
                     NoteLine);
        }
        return;
    }
    if (m_stoppedEnd) {
        m_stoppedEnd = false;
        setFlag(InXafsMeas, false);
        emit log(tr("The measurement that was stopped has ended."), NoteLine);
        return;
    }
    if (m_measPhase == MeasPhase::Started || (!m_running && m_measPhase == MeasPhase::None)) {
        m_measPhase = MeasPhase::None;
        setFlag(InXafsMeas, false);
        return;
    }
    emit log(m_measPhase == MeasPhase::StartSent
                 ? tr("An end of measurement came before the start event of our \"Start\"; it is "
                      "not counted.")
                 : tr("An end of measurement came that no \"Start\" of this run began; it is not "
                      "counted."),
             NoteLine);
}

void Exec::setInDarkMeas(bool f)
{
    if (f) {
        setFlag(InDarkMeas, true);
        return;
    }
    if (m_stoppedDark) {
        m_stoppedDark = false;
        setFlag(InDarkMeas, false);
        emit log(tr("The dark measurement that was stopped has ended."), NoteLine);
        return;
    }
    if (m_darkSent || !m_running) {
        m_darkSent = false;
        setFlag(InDarkMeas, false);
        return;
    }
    emit log(tr("An end of dark measurement came that no \"MeasDark\" of this run began; it is not "
                "counted."),
             NoteLine);
}

void Exec::noticedTargetBusy(bool busy)
{
    if (busy || (!m_stoppedEnd && !m_stoppedDark))
        return;
    clearStoppedEnds();
    emit log(tr("Dorvak reports that it measures nothing: the stopped measurement is over."),
             NoteLine);
}

// ---- after a Stop -------------------------------------------------------------------------

void Exec::noteMeasurementStopped()
{
    if (m_measPhase == MeasPhase::Started || m_flags[InXafsMeas])
        m_stoppedEnd = true;
    if (m_darkSent || m_flags[InDarkMeas])
        m_stoppedDark = true;
    m_measPhase = MeasPhase::None;
    m_darkSent = false;
    m_stoppedWait.invalidate();
}

void Exec::clearStoppedEnds()
{
    m_stoppedEnd = false;
    m_stoppedDark = false;
    m_stoppedWait.invalidate();
    setFlag(InXafsMeas, false);
    setFlag(InDarkMeas, false);
}

bool Exec::waitsForStoppedEnd()
{
    if (!m_stoppedEnd && !m_stoppedDark)
        return false;
    if (m_stoppedEndWaitSec <= 0) {
        clearStoppedEnds();
        return false;
    }
    if (!m_stoppedWait.isValid()) {
        m_stoppedWait.start();
        m_busyAsked.invalidate();
        emit log(
            tr("Entry %1 waits for the end of the measurement that was stopped (at most %2 s).")
                .arg(m_current + 1)
                .arg(m_stoppedEndWaitSec),
            NoteLine);
    }
    if (m_stoppedWait.elapsed() > qint64(m_stoppedEndWaitSec) * 1000) {
        clearStoppedEnds();
        m_endError = tr("Entry %1: the measurement that was stopped did not report its end within "
                        "%2 s; nothing more is sent for this entry.")
                         .arg(m_current + 1)
                         .arg(m_stoppedEndWaitSec);
        setFlag(ErrStartingXafsMeas, true);
        m_errMsg = m_endError;
        putUpErrorMessage();
        // A target that does not end what it was told to stop would meet the next entry too.
        m_errorEndsRun = true;
        stop(false);
        return true;
    }
    if (!m_busyAsked.isValid() || m_busyAsked.elapsed() >= BusyAskMs) {
        m_busyAsked.start();
        sendToTarget(TargetCommands::isBusy());
    }
    showStage(tr("%1 · waiting: end of the stopped measurement").arg(m_workedStage));
    return true;
}

// ---- measured again -----------------------------------------------------------------------

void Exec::nameThisAttempt()
{
    const int done = m_startsSent.value(m_current);
    m_measuredAgain = done > 0;
    m_endReleased = false;
    QString &name = m_entry.values.dataFile;
    if (done == 0 || name != m_attemptFile.value(m_current)) {
        // The first attempt, or the operator named another file meanwhile: nothing to keep apart.
        m_firstFile[m_current] = name;
        m_attemptFile[m_current] = name;
        return;
    }
    const QString attempt = attemptFileName(m_firstFile.value(m_current), done + 1);
    if (name == attempt)
        return; // named so already (the server went away again before anything was sent)
    const QString kept = name;
    name = attempt;
    m_attemptFile[m_current] = name;
    const QPointer<QObject> entry = m_ss.value(m_current);
    std::shared_ptr<ExecEntryAccess> access = m_access;
    const QString newName = name;
    runInGui([&] {
        if (entry)
            access->setDataFile(entry.data(), newName);
    });
    emit log(tr("Entry %1 is measured again: its data go to [%2]; [%3] keeps what the interrupted "
                "attempt wrote.")
                 .arg(m_current + 1)
                 .arg(newName, kept),
             NoteLine);
}

Exec::EntryEnd Exec::endOfThisAttempt() const
{
    if (m_endReleased)
        return EntryEndReleased;
    return m_measuredAgain ? EntryMeasuredAgain : EntryEndedWell;
}

// ---- the hold limit -----------------------------------------------------------------------

void Exec::checkHoldLimit()
{
    // While the server or the target is away, or a stopped measurement's end is awaited, their
    // own limits decide.
    if (!m_running || m_holdFactor <= 0 || m_entryEstimateSec < 0 || m_heldFor != NotHeld ||
        m_stoppedEnd || m_stoppedDark)
        return;
    const double limitSec = m_entryEstimateSec * m_holdFactor + m_holdMarginSec;
    for (Flag f : {InDarkMeas, InXafsMeas}) {
        const Waiting &w = m_waits[f];
        if (!m_flags[f] || !w.since.isValid() || w.since.elapsed() <= qint64(limitSec * 1000))
            continue;
        m_endError =
            tr("Entry %1: \"%2\" has held the run since %3, longer than %4 s (the entry's "
               "estimate of %5 s times %6 plus %7 s); \"Stop\" is sent and the entry ends.")
                .arg(m_current + 1)
                .arg(flagName(f), w.at.toString(QStringLiteral("hh:mm:ss")))
                .arg(std::llround(limitSec))
                .arg(std::llround(m_entryEstimateSec))
                .arg(m_holdFactor)
                .arg(m_holdMarginSec);
        setFlag(ErrStartingXafsMeas, true);
        m_errMsg = m_endError;
        putUpErrorMessage();
        stop(false); // sends "Stop"
        return;
    }
}
