#include "exec/exec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "app/tables.h"
#include "exec/execbindings.h"
#include "exec/execctrl.h"
#include "exec/execpanelbridge.h"
#include "exec/setupchange.h"
#include "exec/targetcommands.h"
#include "msgclient/tarvo.h"
#include "schedule/scheduleentry.h"

namespace {
const QColor TraceColor(255, 0, 0);
const QColor NoteColor(0, 0, 0);
// The target may answer any block count; measuring times beyond this are not sent.
constexpr int MaxMeasTimes = 1000;
constexpr int WaitCheckMs = 1000;

// One hand-over into the GUI thread that the engine waits for, and may give up
// when its thread is asked to end (the GUI thread may be waiting for it then).
struct GuiCall {
    QMutex mutex;
    bool cancelled = false;
    QSemaphore done;
};
} // namespace


Exec::Exec(QObject *parent)
    : QObject(parent)
{
    m_gui = new QObject; // not a child: it must stay in the GUI thread when the engine moves
    m_panel = createExecPanel();
    connectPanelRelease(m_panel, this);
    m_access = makeScheduleEntryAccess();
    m_clientIsConnected = [] { return false; };
}

Exec::~Exec()
{
    // The engine is destroyed in the GUI thread after its worker thread has ended.
    delete m_panel.data();
    delete m_gui;
}

ExecCtrl *Exec::execCtrl() const { return m_panel.data(); }

void Exec::registerMetaTypes()
{
    qRegisterMetaType<Exec::ResumeMode>("Exec::ResumeMode");
    qRegisterMetaType<PromptType>("PromptType");
    qRegisterMetaType<QList<ScheduleEntry *>>("QList<ScheduleEntry*>");
    qRegisterMetaType<QList<ScheduleEntry *>>("QVector<ScheduleEntry*>");
    qRegisterMetaType<QList<QObject *>>("QList<QObject*>");
    qRegisterMetaType<aAtom>("aAtom");
}

QString Exec::flagName(Flag flag)
{
    switch (flag) {
    case TargetIsReady: return tr("Target is Ready");
    case MainThIsMoving: return tr("Main Th is Moving");
    case SHolderIsMoving: return tr("Sample Holder is Moving");
    case ICGasesChanging: return tr("IC Gases Changing");
    case HOCMModeChanging: return tr("Higer Order Cut is Changing");
    case MonoModeChanging: return tr("Monochromator is Changing");
    case InDarkMeas: return tr("Dark is in Meas");
    case InXafsMeas: return tr("In XAFS Meas");
    case ErrStartingXafsMeas: return tr("Err In Starting XAFS Meas");
    case ErrRemote: return tr("Err Remote");
    case ErrSHolderMove: return tr("Err Sample Holder Move");
    case BusyAskingBlockNum: return tr("Busy Asking Block Num");
    case FlagCount: break;
    }
    return QString();
}

void Exec::setup(Tarvo *s, QString targetCh)
{
    setupWith(targetCh, clientConnectionTest(s));
    connectClient(this, s);
}

void Exec::setupWith(const QString &targetCh, std::function<bool()> clientIsConnected)
{
    m_targetCh = targetCh;
    m_clientIsConnected = clientIsConnected ? std::move(clientIsConnected) : [] { return false; };
    m_stageNames = {
        {0, tr("Initialize")},
        {1, tr("Selecting Edge")},
        {2, tr("Move Mono. and S. Holder")},
        {3, tr("Selecting Quick/Step Mode")},
        {4, tr("Setting File-Name / Comments")},
        {5, tr("Setting Block Params")},
        {6, tr("Setting Meas. Time")},
        {7, tr("Measuring Dark")},
        {8, tr("In Meas.")},
        {9, tr("One Meas. End")},
        {NotInExecStage, tr("Not In Exec")},
    };
    connect(this, &Exec::execNext, this, &Exec::startOneSchedule, Qt::UniqueConnection);

    m_running = false;
    m_current = 0;
    m_stage = 0;
    setTargetIsReady(false);
    setSHolderIsMoving(false);
    setMainThIsMoving(false);
    setInXafsMeas(false);
    setFlag(ErrStartingXafsMeas, false);
    m_errMsg.clear();
    showOnPanel([](ExecCtrl *p) { panelShowErrMsg(p, QString()); });
    setBusyAskingBlockNum(false);
    m_blockNum = 1;
    m_waitWarningSec = waitWarningSecFromConfig();

    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(10);
        connect(m_timer, &QTimer::timeout, this, &Exec::ticExec);
        m_waitTimer = new QTimer(this);
        m_waitTimer->setInterval(WaitCheckMs);
        connect(m_waitTimer, &QTimer::timeout, this, &Exec::checkWaits);
        // The timers belong to this thread: stop them here when it ends, not at destruction.
        connect(QThread::currentThread(), &QThread::finished, this, [this] {
            m_timer->stop();
            m_waitTimer->stop();
        }, Qt::DirectConnection);
    }
}

void Exec::setEntryAccess(std::shared_ptr<ExecEntryAccess> access) { m_access = std::move(access); }

void Exec::setWaitWarningSec(int seconds) { m_waitWarningSec = std::max(0, seconds); }

QString Exec::stageName(int stage) const
{
    const auto it = m_stageNames.find(stage);
    if (it != m_stageNames.end())
        return it.value();
    return m_stageNames.value(NotInExecStage, tr("Not In Exec"));
}

// ---- hand-overs into the GUI thread -------------------------------------------------------

bool Exec::runInGui(const std::function<void()> &fn)
{
    if (QThread::currentThread() == m_gui->thread()) {
        fn();
        return true;
    }
    auto call = std::make_shared<GuiCall>();
    QMetaObject::invokeMethod(
        m_gui,
        [call, fn] {
            QMutexLocker lock(&call->mutex);
            if (call->cancelled)
                return;
            fn();
            call->done.release();
        },
        Qt::QueuedConnection);
    while (!call->done.tryAcquire(1, 20)) {
        if (QThread::currentThread()->isInterruptionRequested()) {
            QMutexLocker lock(&call->mutex);
            if (call->done.tryAcquire())
                return true;
            call->cancelled = true;
            return false;
        }
    }
    return true;
}

void Exec::showOnPanel(std::function<void(ExecCtrl *)> change)
{
    QPointer<ExecCtrl> panel = m_panel;
    QMetaObject::invokeMethod(
        m_gui,
        [panel, change] {
            if (panel)
                change(panel.data());
        },
        Qt::QueuedConnection);
}

bool Exec::readEntry(int index, ExecEntryValues &values, int timeCount)
{
    if (index < 0 || index >= m_ss.size())
        return false;
    bool ok = false;
    const QPointer<QObject> entry = m_ss.at(index);
    std::shared_ptr<ExecEntryAccess> access = m_access;
    runInGui([&] { ok = entry && access && access->read(entry.data(), timeCount, values); });
    return ok;
}

// ---- flags --------------------------------------------------------------------------------

void Exec::setFlag(Flag f, bool on)
{
    if (m_flags[f] != on) {
        m_flags[f] = on;
        Waiting &w = m_waits[f];
        if (on) {
            w.since.start();
            w.at = QTime::currentTime();
            w.warned = 0;
        } else {
            w.since.invalidate();
        }
    }
    // Only the latest state of a lamp is shown: a burst of events restyles it once per turn
    // of the GUI thread's loop instead of once per event.
    std::shared_ptr<ShownFlags> shown = m_shownFlags;
    shown->on[f].store(on);
    if (!shown->pending[f].exchange(true)) {
        showOnPanel([shown, f](ExecCtrl *p) {
            shown->pending[f].store(false);
            panelShowFlag(p, f, shown->on[f].load());
        });
    }
}

bool Exec::isHeld() const
{
    return m_flags[ICGasesChanging] || m_flags[HOCMModeChanging] || m_flags[MonoModeChanging]
        || m_flags[InDarkMeas] || m_flags[InXafsMeas] || m_flags[MainThIsMoving]
        || m_flags[SHolderIsMoving] || m_flags[BusyAskingBlockNum];
}

void Exec::setTargetIsReady(bool f)
{
    // Seen here, not by the tick: the target may be gone and back again between two ticks.
    if (m_running && !f && m_flags[TargetIsReady])
        m_targetLost = true;
    setFlag(TargetIsReady, f);
}
void Exec::setMainThIsMoving(bool f) { setFlag(MainThIsMoving, f); }
void Exec::setSHolderIsMoving(bool f) { setFlag(SHolderIsMoving, f); }
void Exec::setICGasesChanging(bool f) { setFlag(ICGasesChanging, f); }
void Exec::setHOCMModeChanging(bool f) { setFlag(HOCMModeChanging, f); }
void Exec::setMonoModeChanging(bool f) { setFlag(MonoModeChanging, f); }
void Exec::setInDarkMeas(bool f) { setFlag(InDarkMeas, f); }
void Exec::setInXafsMeas(bool f) { setFlag(InXafsMeas, f); }
void Exec::setBusyAskingBlockNum(bool f) { setFlag(BusyAskingBlockNum, f); }

void Exec::setErrStartingXAFSMeas(bool f, QString msg)
{
    setFlag(ErrStartingXafsMeas, f);
    m_errMsg = msg;
    showOnPanel([msg](ExecCtrl *p) { panelShowErrMsg(p, msg); });
    if (f) {
        setInXafsMeas(false);
        m_endError = msg;
        stop(false);
    }
}

void Exec::setErrRemote(bool f, QString msg)
{
    setFlag(ErrRemote, f);
    m_errRemoteMsg = msg;
    showOnPanel([msg](ExecCtrl *p) { panelShowRemoteErrMsg(p, msg); });
}

void Exec::setErrSHolderMove(bool f, QString msg)
{
    Q_UNUSED(msg); // the panel has no line for it
    setFlag(ErrSHolderMove, f);
    if (f) {
        setSHolderIsMoving(false);
        m_movedToHolder.reset(); // where it stands is not known
        m_endError = msg.trimmed().isEmpty() ? flagName(ErrSHolderMove) : msg.trimmed();
        stop(false);
    }
}

void Exec::setReceivedBlockNum(int blockNum)
{
    m_blockNum = blockNum;
    setBusyAskingBlockNum(false);
}

void Exec::noticedPromptOk(PromptType pType)
{
    switch (int(pType)) {
    case PromptICGases: setICGasesChanging(false); break;
    case PromptHOCMMode: setHOCMModeChanging(false); break;
    case PromptMonoMode: setMonoModeChanging(false); break;
    default: break;
    }
}

void Exec::ICGasesChanged() { setICGasesChanging(false); }
void Exec::HOCMModeChanged() { setHOCMModeChanging(false); }
void Exec::MonoModeChanged() { setMonoModeChanging(false); }

void Exec::showExecStat(bool f)
{
    showOnPanel([f](ExecCtrl *p) { panelSetVisible(p, f); });
}

// ---- run control --------------------------------------------------------------------------

void Exec::sendToTarget(const QString &cmd) { emit sendCmd(QString(), m_targetCh, cmd); }

bool Exec::refuseStart(const QString &msg)
{
    setFlag(ErrStartingXafsMeas, true);
    m_errMsg = msg;
    showOnPanel([msg](ExecCtrl *p) { panelShowErrMsg(p, msg); });
    setInXafsMeas(false);
    return false;
}

QString Exec::generatedDataFileName(int index) const
{
    const QDateTime now = QDateTime::currentDateTime();
    return QStringLiteral("%1-%2-%3")
        .arg(now.toString(QStringLiteral("yyMMdd")), now.toString(QStringLiteral("hhmmss")),
             QString::number(index + 1).rightJustified(5, QLatin1Char('0')));
}

void Exec::start(QList<ScheduleEntry *> ss) { startEntries(scheduleEntriesAsObjects(ss)); }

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
    runInGui([&] {
        for (QObject *o : ss)
            entries.append(QPointer<QObject>(o));
        for (int k = 0; k < entries.size(); ++k) {
            ExecEntryValues v;
            if (!entries[k] || !access->read(entries[k].data(), 0, v))
                continue;
            if (v.exec && (v.blockDefType < 0 || v.blockDefType > 2)) {
                refusal = tr("Entry %1 has a block definition type without block settings; "
                             "the run is not started.")
                              .arg(k + 1);
                return;
            }
            if (v.exec && !v.sendErrors.isEmpty()) {
                refusal = tr("Entry %1 cannot be measured as set (%2); the run is not started.")
                              .arg(k + 1)
                              .arg(v.sendErrors.first());
                return;
            }
        }
        for (int k = 0; k < entries.size(); ++k) {
            if (!entries[k])
                continue;
            ExecEntryValues v;
            if (!access->read(entries[k].data(), 0, v))
                continue;
            if (access->dataFile(entries[k].data()).simplified().isEmpty()) {
                access->setDataFile(entries[k].data(),
                                    QStringLiteral("%1-%2-%3").arg(generatedDataFileName(k), v.targetElm,
                                                                   v.targetCore));
            }
        }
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
    m_movedToEV.reset();
    m_movedToHolder.reset();
    const QStringList stale = lowerTargetHolds();
    // Prompts left pending by the last run asked for another entry's setup: this run asks its own.
    if (m_flags[ICGasesChanging] || m_flags[HOCMModeChanging] || m_flags[MonoModeChanging]) {
        setICGasesChanging(false);
        setHOCMModeChanging(false);
        setMonoModeChanging(false);
        emit log(tr("Start: the prompts left pending by the last run are withdrawn."), NoteColor);
    }
    emit promptsWithdrawn();
    if (!stale.isEmpty())
        emit log(tr("Start: flags left from before are lowered: %1.").arg(stale.join(QStringLiteral(", "))), NoteColor);
    m_hocmRowNoted = false;
    m_monoRowNoted = false;
    setFlag(ErrStartingXafsMeas, false);
    m_errMsg.clear();
    showOnPanel([](ExecCtrl *p) { panelShowErrMsg(p, QString()); });
    QList<QObject *> started;
    for (const QPointer<QObject> &e : m_ss)
        started.append(e.data());
    emit runStarted(started);
    sendToTarget(TargetCommands::setAutoModeEnable0());
    emit execNext();
}

void Exec::startOneSchedule()
{
    if (!m_running)
        return;
    // Unchecked and removed entries are walked over in one go.
    int next = m_current;
    QList<int> gone;
    std::shared_ptr<ExecEntryAccess> access = m_access;
    const QList<QPointer<QObject>> entries = m_ss;
    runInGui([&] {
        for (; next >= 0 && next < entries.size(); ++next) {
            ExecEntryValues v;
            if (!entries[next] || !access->read(entries[next].data(), 0, v)) {
                gone.append(next);
                continue;
            }
            if (v.exec)
                break;
        }
    });
    for (int k : gone)
        emit log(tr("Entry %1 is no longer in the schedule; it is skipped.").arg(k + 1), NoteColor);
    m_current = next;
    if (m_current < 0 || m_current >= m_ss.size()) {
        stop(true);
        return;
    }
    emit executing(m_current);
    m_entryOpen = true;
    setFlag(ErrStartingXafsMeas, false);
    m_errMsg.clear();
    showOnPanel([](ExecCtrl *p) { panelShowErrMsg(p, QString()); });
    setFlag(ErrSHolderMove, false);
    m_stage = 0;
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
    m_running = false;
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
    showOnPanel([](ExecCtrl *p) { panelShowWaitWarning(p, QString()); });
    sendToTarget(TargetCommands::stop());
    // The log (and an unattended run's output) says why the entry ended, as the panel does.
    if (!ok && m_entryOpen && !m_endError.isEmpty())
        emit log(m_endError, TraceColor);
    endEntry(ok ? EntryStopped : EntryEndedWithError, ok ? QString() : m_endError);
    m_endError.clear();
    if (m_stopAfterEntry) {
        m_stopAfterEntry = false; // it meant this run only
        emit stopAfterEntryChanged(false);
    }
    showStage(stageName(NotInExecStage));
    emit finished(ok);
}

void Exec::setStopAfterEntry(bool f)
{
    if (!m_running)
        f = false; // no run to stop after: the button goes back
    if (m_stopAfterEntry != f) {
        m_stopAfterEntry = f;
        emit log(f ? tr("The run will stop when this entry has ended.")
                   : tr("The run will go on after this entry."),
                 NoteColor);
    }
    emit stopAfterEntryChanged(m_stopAfterEntry);
}

void Exec::endEntry(Exec::EntryEnd result, const QString &message)
{
    if (!m_entryOpen)
        return;
    m_entryOpen = false;
    emit entryEnded(m_current, int(result), message);
}

void Exec::resume(Exec::ResumeMode mode)
{
    if (m_running)
        return;
    if (!m_timer) {
        qWarning("Exec: resume before setup is ignored");
        return;
    }
    if (mode == ResumeFromNext) {
        setInXafsMeas(false);
        m_current += 1;
    } else if (mode == ResumeFromInit) {
        setInXafsMeas(false);
    }
    m_running = true;
    emit execNext();
}

void Exec::skipGoneEntry()
{
    endEntry(EntryEndedWithError, tr("The entry is no longer in the schedule."));
    emit log(tr("Entry %1 is no longer in the schedule; it is skipped.").arg(m_current + 1), NoteColor);
    m_current += 1;
    emit execNext();
}

// ---- stages -------------------------------------------------------------------------------

void Exec::ticExec()
{
    ++m_ticks;
    if (!m_running)
        return;
    if (holdsForConnection())
        return;
    if (isHeld()) {
        showStage(waitingText(QString()));
        return;
    }
    if (m_current < 0 || m_current >= m_ss.size()) {
        stop(true);
        return;
    }
    m_workedStage = stageName(m_stage);
    showStage(m_workedStage);
    switch (m_stage) {
    case 0:
    case 1:
        stageInitialize();
        break;
    case 2:
        stageMoves();
        break;
    case 3:
    case 4:
    case 5:
        stageModesNamesBlocks();
        break;
    case 6:
        stageMeasTimes();
        break;
    case 7:
        stageDark();
        break;
    case 8:
        stageStart();
        break;
    case 9:
        endEntry(EntryEndedWell, m_endNote);
        if (m_stopAfterEntry) {
            // `current` stays on the entry that ended, so Resume with Next goes on after it.
            emit log(tr("Stopped after entry %1, as asked.").arg(m_current + 1), NoteColor);
            stop(true);
            break;
        }
        m_current += 1;
        emit execNext();
        break;
    default:
        break;
    }
}

bool Exec::stageInitialize()
{
    if (m_stage == 0)
        fillEmptyDataFileName();
    ExecEntryValues cur;
    if (!readEntry(m_current, cur)) {
        skipGoneEntry();
        return false;
    }
    // Edited into an error since Start: nothing of it is sent.
    if (refuseUnsendable(cur))
        return false;
    if (m_stage == 0 && m_setupChecked) {
        m_stage = 1; // measured again after an interruption: the beamline was set for it already
    } else if (m_stage == 0) {
        m_setupChecked = true;
        // Compared with the entry the beamline was last set for, not the one before in the list
        // (unchecked, or edited since it was measured).
        const bool first = m_current == 0 || !m_setupOf;
        const ExecEntryValues prev = first ? cur : *m_setupOf;
        m_setupOf = cur;
        const SetupOfEntry now{cur.targetZ, cur.targetEdgeIndex, cur.edgeEnergyEV};
        const SetupOfEntry before{prev.targetZ, prev.targetEdgeIndex, prev.edgeEnergyEV};
        const ConfiguredTables &tables = ConfiguredTables::instance();
        const SetupChanges c = compareSetups(first, now, before, tables.hocModes, tables.monoModes);
        if (c.gases)
            changeSetupICGases(cur.atom, prev.atom, cur.targetEdgeIndex, prev.targetEdgeIndex);
        if (c.hocm)
            changeSetupHOCMMode(c.newHocm, c.oldHocm);
        else if (c.hocmWithoutRow && !m_hocmRowNoted) {
            m_hocmRowNoted = true;
            emit log(tr("No mirror-mode prompt: mode %1 or %2 is not in the configured HOCMode table.")
                         .arg(c.oldHocm)
                         .arg(c.newHocm),
                     NoteColor);
        }
        if (c.mono)
            changeSetupMonoMode(c.newMono, c.oldMono);
        else if (c.monoWithoutRow && !m_monoRowNoted) {
            m_monoRowNoted = true;
            emit log(tr("No monochromator-mode prompt: mode %1 or %2 is not in the configured MonoMode table.")
                         .arg(c.oldMono)
                         .arg(c.newMono),
                     NoteColor);
        }
        m_stage = 1;
    }
    stageSelectEdge(cur);
    return true;
}

// A name cleared since Start is filled as Start fills one: the target would go on writing the
// file of the entry before.
void Exec::fillEmptyDataFileName()
{
    const QPointer<QObject> entry = m_ss.value(m_current);
    std::shared_ptr<ExecEntryAccess> access = m_access;
    const QString generated = generatedDataFileName(m_current);
    runInGui([&] {
        ExecEntryValues v;
        if (entry && access->dataFile(entry.data()).simplified().isEmpty() && access->read(entry.data(), 0, v))
            access->setDataFile(entry.data(), QStringLiteral("%1-%2-%3").arg(generated, v.targetElm, v.targetCore));
    });
}

// Values changed during the run, or a block file that changed since Start, must not reach
// the target: the entry ends with the error.
bool Exec::refuseUnsendable(const ExecEntryValues &cur)
{
    if (cur.sendErrors.isEmpty())
        return false;
    setErrStartingXAFSMeas(true, tr("Entry %1 cannot be measured as set: %2")
                                     .arg(m_current + 1)
                                     .arg(cur.sendErrors.first()));
    return true;
}

void Exec::stageSelectEdge(const ExecEntryValues &cur)
{
    sendToTarget(TargetCommands::selectAtom(cur.targetZ));
    sendToTarget(TargetCommands::selectEdge(cur.targetEdgeIndex));
    m_stage = 2;
}

void Exec::stageMoves()
{
    ExecEntryValues cur;
    if (!readEntry(m_current, cur)) {
        skipGoneEntry();
        return;
    }
    // A block file gives node 0 too: it is loaded before the monochromator goes there.
    if (cur.blockDefType == 1 && !loadBlockFileOf(cur))
        return;
    // After an interruption the target's position is not trusted either: both moves are sent.
    const bool first = m_current == 0 || m_forceMoves;
    m_forceMoves = false;
    ExecEntryValues prev = cur; // for the trace lines
    if (!first && !readEntry(m_current - 1, prev))
        prev = cur;
    const double s = cur.nodePositions.value(0);
    const double sOld = prev.nodePositions.value(0);
    emit log(QStringLiteral("ExecP = %1, new Start = %2, old Start = %3")
                 .arg(TargetCommands::number(m_current), TargetCommands::number(s),
                      TargetCommands::number(sOld)),
             TraceColor);
    if (refuseUnsendable(cur))
        return;
    // Compared with where they were last sent, and as energies: one angle on two crystals is
    // two energies.
    if (first || m_movedToEV != cur.firstNodeEnergyEV) {
        setMainThIsMoving(true);
        sendToTarget(TargetCommands::setCurrentEnergy(cur.firstNodeEnergyEV / 1000));
        m_movedToEV = cur.firstNodeEnergyEV;
    }
    emit log(QStringLiteral("ExecP = %1, new Holder = %2, old Holder = %3")
                 .arg(TargetCommands::number(m_current), cur.holderNo, prev.holderNo),
             TraceColor);
    if (first || m_movedToHolder != cur.holderNo) {
        setSHolderIsMoving(true);
        sendToTarget(TargetCommands::moveSHolderTo(cur.holderNo));
        m_movedToHolder = cur.holderNo;
    }
    m_stage = 3;
}

// Loads the entry's block file and reads the entry again; false when the entry has ended
// (the file cannot serve) or is gone.
bool Exec::loadBlockFileOf(ExecEntryValues &cur)
{
    bool loaded = false;
    QString problem;
    const QPointer<QObject> entry = m_ss.at(m_current);
    std::shared_ptr<ExecEntryAccess> access = m_access;
    runInGui([&] { loaded = entry && access->loadBlockFile(entry.data(), &problem); });
    if (loaded && !problem.isEmpty()) {
        // Its blocks would be whatever the entry happened to hold.
        setErrStartingXAFSMeas(true, tr("Entry %1: the block file [%2] cannot be used: %3.")
                                          .arg(m_current + 1)
                                          .arg(cur.blockDefFile, problem));
        return false;
    }
    if (!loaded || !readEntry(m_current, cur)) {
        skipGoneEntry();
        return false;
    }
    return true;
}

void Exec::stageModesNamesBlocks()
{
    ExecEntryValues cur;
    if (!readEntry(m_current, cur)) {
        skipGoneEntry();
        return;
    }
    if (m_stage == 3) {
        sendToTarget(TargetCommands::setXafsMode(cur.scanType == 0));
        sendToTarget(TargetCommands::selectXafsMeasMode(cur.measModeCode));
        m_stage = 4;
    }
    if (m_stage == 4) {
        sendToTarget(TargetCommands::setXafsFileName(cur.dataFile));
        sendToTarget(TargetCommands::setXafsMeasComment(cur.comment));
        m_stage = 5;
    }
    switch (cur.blockDefType) {
    case 0:
        sendToTarget(TargetCommands::selectXafsMeasType(cur.stdBlockType));
        m_workedStage = stageName(5); // what the stage field names while the answer is awaited
        setBusyAskingBlockNum(true);
        sendToTarget(TargetCommands::getBlockNum());
        m_stage = 6;
        return;
    case 1: // loaded at the moves stage
    case 2:
        break;
    default:
        // Changed during the run to a type that has no block settings.
        setErrStartingXAFSMeas(true, tr("Entry %1 has a block definition type without block settings.")
                                          .arg(m_current + 1));
        return;
    }
    if (refuseUnsendable(cur))
        return;
    const int n = std::max(0, cur.blocks);
    sendToTarget(TargetCommands::setBlockUnit(cur.blockUnit));
    sendToTarget(TargetCommands::setBlockNum(n));
    for (int k = 0; k < n; ++k) {
        sendToTarget(TargetCommands::setBlock(k, cur.nodePositions.value(k), cur.nodePositions.value(k + 1),
                                              cur.measTimes.value(k), cur.nodePoints.value(k)));
    }
    sendToTarget(TargetCommands::setXafsFileName(cur.dataFile));
    m_stage = 7;
}

void Exec::stageMeasTimes()
{
    const int n = std::clamp(m_blockNum, 0, MaxMeasTimes);
    if (m_blockNum > MaxMeasTimes) {
        emit log(tr("The target reports %1 blocks; measuring times are sent for the first %2.")
                     .arg(m_blockNum)
                     .arg(MaxMeasTimes),
                 NoteColor);
    }
    ExecEntryValues cur;
    if (!readEntry(m_current, cur, n)) {
        skipGoneEntry();
        return;
    }
    for (int k = 0; k < n; ++k)
        sendToTarget(TargetCommands::setMeasTime(k, cur.measTimes.value(k)));
    m_stage = 7;
}

void Exec::stageDark()
{
    ExecEntryValues cur;
    if (!readEntry(m_current, cur)) {
        skipGoneEntry();
        return;
    }
    if (cur.measDark == 1) {
        setInDarkMeas(true);
        sendToTarget(TargetCommands::setMeasDarkTime(10));
        sendToTarget(TargetCommands::measDark());
        sendToTarget(TargetCommands::setMeasDarkMode(1));
        m_darkModeOn = true;
    } else if (cur.measDark == 2) {
        sendToTarget(TargetCommands::setMeasDarkMode(1));
        m_darkModeOn = true;
    } else if (cur.measDark == 0 && m_darkModeOn) {
        // "Never": the dark mode an entry before turned on is not this entry's.
        sendToTarget(TargetCommands::setMeasDarkMode(0));
        m_darkModeOn = false;
    }
    m_stage = 8;
}

void Exec::stageStart()
{
    sendToTarget(TargetCommands::start());
    setInXafsMeas(true);
    m_stage = 9;
}

// ---- beamline setup changes ---------------------------------------------------------------

void Exec::changeSetupICGases(aAtom na, aAtom oa, int nCore, int oCore)
{
    setICGasesChanging(true);
    emit newPrompt(icGasesPromptText(oa.symbol, oCore, na.symbol, nCore), PromptICGases);
}

void Exec::changeSetupHOCMMode(int nMode, int oMode)
{
    setHOCMModeChanging(true);
    emit newPrompt(hocmModePromptText(ConfiguredTables::instance().hocModes, nMode, oMode), PromptHOCMMode);
}

void Exec::changeSetupMonoMode(int nMode, int oMode)
{
    setMonoModeChanging(true);
    emit newPrompt(monoModePromptText(ConfiguredTables::instance().monoModes, nMode, oMode), PromptMonoMode);
}

// ---- long waits ---------------------------------------------------------------------------

void Exec::checkWaits()
{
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
            emit log(msg, NoteColor);
        }
    }
    const QString text = held.join(QLatin1Char(' '));
    showOnPanel([text, releasable](ExecCtrl *p) { panelShowWaitWarning(p, text, releasable); });
}
