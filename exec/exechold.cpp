// The engine's holds: what the stage field says while the run waits, the report of a hold that
// lasts, the operator's release of a hold that has passed its wait warning, and the hold while
// the server or the target is away.
#include "exec/exec.h"

#include <QStringList>

#include "exec/execlogcolours.h"
#include "exec/targetcommands.h"

using ExecLog::NoteLine;

bool Exec::isReleasable(Flag f)
{
    switch (f) {
    case MainThIsMoving:
    case SHolderIsMoving:
    case InDarkMeas:
    case InXafsMeas:
    case BusyAskingBlockNum:
        return true;
    default:
        return false;
    }
}

QStringList Exec::lowerTargetHolds()
{
    QStringList raised;
    for (int f = 0; f < FlagCount; ++f) {
        if (isReleasable(Flag(f)) && m_flags[f]) {
            raised << QStringLiteral("\"%1\"").arg(flagName(Flag(f)));
            setFlag(Flag(f), false);
        }
    }
    return raised;
}

QString Exec::waitingText(const QString &away) const
{
    QStringList what;
    if (!away.isEmpty())
        what << away;
    // The operator's prompts first: they are what a person can do something about.
    const std::pair<Flag, QString> reasons[] = {
        {ICGasesChanging, tr("IC gases prompt")},
        {HOCMModeChanging, tr("mirror mode prompt")},
        {MonoModeChanging, tr("monochromator mode prompt")},
        {MainThIsMoving, tr("monochromator moving")},
        {SHolderIsMoving, tr("sample holder moving")},
        {InDarkMeas, tr("end of dark measurement")},
        {InXafsMeas, tr("end of measurement")},
        {BusyAskingBlockNum, tr("block count answer")},
    };
    if (away.isEmpty()) {
        for (const auto &r : reasons)
            if (m_flags[r.first])
                what << r.second;
    }
    return tr("%1 · waiting: %2").arg(m_workedStage, what.join(QStringLiteral(", ")));
}

void Exec::showWaiting(HoldKind away)
{
    quint32 key = quint32(away) << FlagCount;
    if (away == NotHeld) {
        for (int f = 0; f < FlagCount; ++f)
            key |= quint32(m_flags[f]) << f;
    }
    if (key != m_waitKey || m_workedStage != m_waitStage) {
        m_waitKey = key;
        m_waitStage = m_workedStage;
        m_waitText =
            waitingText(away == HeldForServer ? tr("connection to Tarvo")
                        : away == HeldForTarget
                            ? tr("%1 to connect").arg(m_targetCh.section(QLatin1Char('.'), 0, 0))
                            : QString());
    }
    showStage(m_waitText); // sent again when the field showed a stage since
}

void Exec::showStage(const QString &text)
{
    // Held ticks come every 10 ms: the field hears of a change only.
    if (text == m_shownStage)
        return;
    m_shownStage = text;
    emit currentStage(text);
    publishRun();
}

bool Exec::holdsForConnection()
{
    // Commands now would be dropped by the client or refused by the server: hold until the
    // connection is back and the target has been seen again after it.
    const bool connected = m_clientIsConnected();
    if (!connected && m_flags[TargetIsReady])
        setTargetIsReady(
            false); // whether the target is still there is unknown while the server is away
    const HoldKind hold = !connected                ? HeldForServer
                          : !m_flags[TargetIsReady] ? HeldForTarget
                                                    : NotHeld;
    if (hold == HeldForServer)
        m_serverLost = true;
    const bool wasHeld = m_heldFor != NotHeld;
    if (hold != m_heldFor) {
        QString why;
        if (hold == HeldForServer) {
            why = serverAwayText();
            emit log(tr("Not connected to Tarvo: the run holds until the connection is back."),
                     NoteLine);
        } else if (hold == HeldForTarget) {
            why = targetAwayText();
            emit log(tr("Dorvak is not connected: the run holds until it is back."), NoteLine);
        }
        m_heldFor = hold;
        emit runHeld(why);
        publishRun();
    }
    if (hold != NotHeld) {
        showWaiting(hold);
        return true;
    }
    if (m_targetLost) {
        const bool serverWasLost = m_serverLost;
        m_targetLost = false;
        m_serverLost = false;
        comeBack(serverWasLost);
    } else if (wasHeld) {
        emit log(tr("Dorvak is connected: the run goes on."), NoteLine);
    }
    return false;
}

QString Exec::serverAwayText()
{
    return tr("Not connected to Tarvo");
}

QString Exec::targetAwayText()
{
    return tr("Dorvak is not connected");
}

void Exec::comeBack(bool serverWasLost)
{
    const QString back =
        serverWasLost ? tr("Connected to Tarvo again") : tr("Dorvak is connected again");
    // Nothing the target was said to be doing before is trusted: it may have been restarted, or
    // its events lost with the server. A measurement it may still run is ended first.
    m_unanswered.clear(); // answers to what was sent before will not come
    const bool ended = m_stage == RunStage::OneMeasEnd && !m_flags[InXafsMeas];
    sendToTarget(TargetCommands::stop());
    noteMeasurementStopped();
    sendToTarget(TargetCommands::setAutoModeEnable0());
    const bool stoppedEnd = m_stoppedEnd, stoppedDark = m_stoppedDark;
    lowerTargetHolds();
    m_stoppedEnd = stoppedEnd; // awaited before anything of the entry goes out again
    m_stoppedDark = stoppedDark;
    m_forceMoves = true; // the target's position is not trusted either: the next stage 2 moves
    if (ended) {
        emit log(
            tr("%1: \"Stop\" is sent; entry %2 had ended, the run goes on with the next entry.")
                .arg(back)
                .arg(m_current + 1),
            NoteLine);
        return;
    }
    if (m_stage == RunStage::Initialize && !m_setupChecked) {
        // Nothing of this entry was sent yet (a resume while the target was away).
        emit log(tr("%1: flags from before the interruption are not trusted; \"Stop\" is sent and "
                    "entry %2 "
                    "starts from its first stage.")
                     .arg(back)
                     .arg(m_current + 1),
                 NoteLine);
    } else {
        emit log(tr("%1: flags from before the interruption are not trusted; \"Stop\" is sent and "
                    "entry %2 "
                    "is measured again from its first stage.")
                     .arg(back)
                     .arg(m_current + 1),
                 NoteLine);
    }
    m_stage = RunStage::Initialize;
    m_endNote.clear();
    m_workedStage = stageName(0);
    nameThisAttempt();
}

void Exec::releaseHold()
{
    if (!m_running)
        return;
    if (m_heldFor != NotHeld) {
        emit log(tr("Nothing was released: the run waits for the server or the target, and "
                    "measures the entry "
                    "again once they are back."),
                 NoteLine);
        return;
    }
    QStringList released;
    for (int f = 0; f < FlagCount; ++f) {
        const Flag flag = Flag(f);
        // Only after its wait warning: a hold that has not yet been reported is not released.
        if (!isReleasable(flag) || !m_flags[f] || m_waits[f].warned < 1)
            continue;
        released << tr("\"%1\" (held since %2)")
                        .arg(flagName(flag), m_waits[f].at.toString(QStringLiteral("hh:mm:ss")));
        if (flag == InXafsMeas) {
            // Should the target still be measuring, the next entry's commands must not meet it.
            sendToTarget(TargetCommands::stop());
            m_endNote = tr("The end of the measurement was released by the operator.");
            m_endReleased = true;
            m_measPhase = MeasPhase::None; // an end event coming later is not counted
        }
        if (flag == InDarkMeas)
            m_darkSent = false;
        if (flag == BusyAskingBlockNum)
            m_stage = RunStage::SettingBlockParams; // the measuring times depend on the answer: the
                                                    // block count is asked again
        setFlag(flag, false);
    }
    if (released.isEmpty()) {
        emit log(tr("Nothing was released: no hold of the target has passed its wait warning."),
                 NoteLine);
        return;
    }
    emit log(tr("Released by the operator: %1. The run goes on.")
                 .arg(released.join(QStringLiteral(", "))),
             NoteLine);
    checkWaits();
}

void Exec::checkWaits()
{
    checkHoldLimit();
    if (!m_running || m_waitWarningSec <= 0)
        return;
    const qint64 limitMs = qint64(m_waitWarningSec) * 1000;
    QStringList held;
    bool releasable = false;
    for (int f = 0; f < FlagCount; ++f) {
        Waiting &w = m_waits[f];
        if (!m_flags[f] || !w.since.isValid())
            continue;
        switch (Flag(f)) {
        case TargetIsReady:
        case ErrStartingXafsMeas:
        case ErrRemote:
        case ErrSHolderMove:
        case FlagCount:
            continue;
        default:
            break;
        }
        const qint64 intervals = w.since.elapsed() / limitMs;
        if (intervals < 1)
            continue;
        const QString msg = tr("\"%1\" has held the run since %2.")
                                .arg(flagName(Flag(f)), w.at.toString(QStringLiteral("hh:mm:ss")));
        held.append(msg);
        // While the server or the target is away their return decides: nothing to release then.
        releasable = releasable || (isReleasable(Flag(f)) && m_heldFor == NotHeld);
        if (intervals > w.warned) {
            w.warned = intervals;
            emit log(msg, NoteLine);
        }
    }
    const QString text = held.join(QLatin1Char(' '));
    m_waitWarning = text;
    m_waitReleasable = releasable;
    publishRun();
}
