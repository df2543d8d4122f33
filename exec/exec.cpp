// The engine's set-up, its hand-overs into the GUI thread and its flags.
#include "exec/exec.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <algorithm>

#include "exec/execbindings.h"
#include "schedule/scheduleentry.h"

namespace
{
constexpr int WaitCheckMs = 1000;

// One hand-over into the GUI thread that the engine waits for, and may give up
// when its thread is asked to end (the GUI thread may be waiting for it then).
struct GuiCall {
    QMutex mutex;
    bool cancelled = false;
    QSemaphore done;
};
} // namespace

Exec::Exec(QObject *parent) : QObject(parent)
{
    m_gui = new QObject; // not a child: it must stay in the GUI thread when the engine moves
    m_access = makeScheduleEntryAccess();
    m_clientIsConnected = [] { return false; };
}

Exec::~Exec()
{
    // The engine is destroyed in the GUI thread after its worker thread has ended.
    delete m_gui;
}

void Exec::registerMetaTypes()
{
    qRegisterMetaType<Exec::ResumeMode>("Exec::ResumeMode");
    qRegisterMetaType<PromptType>("PromptType");
    qRegisterMetaType<QList<ScheduleEntry *>>("QList<ScheduleEntry*>");
    qRegisterMetaType<QList<ScheduleEntry *>>("QVector<ScheduleEntry*>");
    qRegisterMetaType<QList<QObject *>>("QList<QObject*>");
    qRegisterMetaType<aAtom>("aAtom");
    qRegisterMetaType<RunState>("RunState");
    qRegisterMetaType<ExecLog::Kind>("ExecLog::Kind");
}

QString Exec::flagName(Flag flag)
{
    switch (flag) {
    case TargetIsReady:
        return tr("Target is Ready");
    case MainThIsMoving:
        return tr("Main Th is Moving");
    case SHolderIsMoving:
        return tr("Sample Holder is Moving");
    case ICGasesChanging:
        return tr("IC Gases Changing");
    case HOCMModeChanging:
        return tr("Higher Order Cut is Changing");
    case MonoModeChanging:
        return tr("Monochromator is Changing");
    case InDarkMeas:
        return tr("Dark is in Meas");
    case InXafsMeas:
        return tr("In XAFS Meas");
    case ErrStartingXafsMeas:
        return tr("Err In Starting XAFS Meas");
    case ErrRemote:
        return tr("Err Remote");
    case ErrSHolderMove:
        return tr("Err Sample Holder Move");
    case BusyAskingBlockNum:
        return tr("Busy Asking Block Num");
    case FlagCount:
        break;
    }
    return QString();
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
    m_stage = RunStage::Initialize;
    setTargetIsReady(false);
    setSHolderIsMoving(false);
    setMainThIsMoving(false);
    setFlag(InXafsMeas, false);
    m_measPhase = MeasPhase::None;
    setFlag(ErrStartingXafsMeas, false);
    m_errMsg.clear();
    putUpErrorMessage();
    setBusyAskingBlockNum(false);
    m_blockNum = 1;
    m_waitWarningSec = waitWarningSecFromConfig();
    m_stoppedEndWaitSec = stoppedEndWaitSecFromConfig();
    holdLimitFromConfig(m_holdFactor, m_holdMarginSec);

    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(10);
        connect(m_timer, &QTimer::timeout, this, &Exec::ticExec);
        m_waitTimer = new QTimer(this);
        m_waitTimer->setInterval(WaitCheckMs);
        connect(m_waitTimer, &QTimer::timeout, this, &Exec::checkWaits);
        // The timers belong to this thread: stop them here when it ends, not at destruction.
        connect(
            QThread::currentThread(), &QThread::finished, this,
            [this] {
                m_timer->stop();
                m_waitTimer->stop();
            },
            Qt::DirectConnection);
    }
}

void Exec::setEntryAccess(std::shared_ptr<ExecEntryAccess> access)
{
    m_access = std::move(access);
}

void Exec::setWaitWarningSec(int seconds)
{
    m_waitWarningSec = std::max(0, seconds);
}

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
    ++m_handOvers;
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

static_assert(int(Exec::FlagCount) == RunState::LampCount, "one lamp of the run state per flag");

void Exec::publishRun()
{
    RunState st;
    st.running = m_running;
    st.stage = m_running ? m_stage : RunStage::NotInExec;
    st.stageText = m_shownStage;
    // Open until its end is out, also while a stop ends it: whoever follows the state sees the
    // entry end before the run does.
    st.currentEntry = m_entryOpen ? m_current : -1;
    for (int f = 0; f < FlagCount; ++f)
        st.setLamp(RunLamp(f), m_flags[f]);
    st.hold = m_heldFor == HeldForServer   ? RunHold::ServerAway
              : m_heldFor == HeldForTarget ? RunHold::TargetAway
                                           : RunHold::None;
    st.holdWhy = m_heldFor == HeldForServer   ? serverAwayText()
                 : m_heldFor == HeldForTarget ? targetAwayText()
                                              : QString();
    st.errorMessage = m_errMsg;
    st.errorNumber = m_errorNumber;
    st.remoteErrorMessage = m_errRemoteMsg;
    st.waitWarning = m_waitWarning;
    st.releasable = m_waitReleasable;
    st.panelShown = m_panelShown;
    st.runNumber = m_runNumber;
    st.endedEntry = m_endedEntry;
    st.endedResult = m_endedResult;
    st.endedMessage = m_endedMessage;
    st.endNumber = m_endNumber;
    if (st == m_sentRun)
        return;
    m_sentRun = st;
    emit runStateChanged(st);
}

void Exec::putUpErrorMessage()
{
    ++m_errorNumber;
    publishRun();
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
    publishRun();
}

bool Exec::isHeld() const
{
    return m_flags[ICGasesChanging] || m_flags[HOCMModeChanging] || m_flags[MonoModeChanging] ||
           m_flags[InDarkMeas] || m_flags[InXafsMeas] || m_flags[MainThIsMoving] ||
           m_flags[SHolderIsMoving] || m_flags[BusyAskingBlockNum];
}

void Exec::setTargetIsReady(bool f)
{
    // Seen here, not by the tick: the target may be gone and back again between two ticks.
    if (m_running && !f && m_flags[TargetIsReady])
        m_targetLost = true;
    setFlag(TargetIsReady, f);
}
void Exec::setMainThIsMoving(bool f)
{
    setFlag(MainThIsMoving, f);
}
void Exec::setSHolderIsMoving(bool f)
{
    setFlag(SHolderIsMoving, f);
}
void Exec::setICGasesChanging(bool f)
{
    setFlag(ICGasesChanging, f);
}
void Exec::setHOCMModeChanging(bool f)
{
    setFlag(HOCMModeChanging, f);
}
void Exec::setMonoModeChanging(bool f)
{
    setFlag(MonoModeChanging, f);
}
void Exec::setBusyAskingBlockNum(bool f)
{
    setFlag(BusyAskingBlockNum, f);
}

void Exec::setErrStartingXAFSMeas(bool f, QString msg)
{
    if (f && lateErrorOfFailedEntry(msg))
        return;
    setFlag(ErrStartingXafsMeas, f);
    m_errMsg = msg;
    putUpErrorMessage();
    if (f) {
        // A Start the target refused began nothing that could end later.
        if (m_measPhase == MeasPhase::StartSent)
            m_measPhase = MeasPhase::None;
        setFlag(InXafsMeas, false);
        m_endError = msg;
        stop(false);
    }
}

void Exec::failEntry(const QString &msg)
{
    m_failingOwn = true;
    setErrStartingXAFSMeas(true, msg);
    m_failingOwn = false;
}

void Exec::setErrRemote(bool f, QString msg)
{
    setFlag(ErrRemote, f);
    m_errRemoteMsg = msg;
    publishRun();
    if (f)
        endForRemoteError(msg);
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

void Exec::noticedPromptOk(PromptType pType)
{
    switch (int(pType)) {
    case PromptICGases:
        setICGasesChanging(false);
        break;
    case PromptHOCMMode:
        setHOCMModeChanging(false);
        break;
    case PromptMonoMode:
        setMonoModeChanging(false);
        break;
    default:
        break;
    }
}

void Exec::ICGasesChanged()
{
    setICGasesChanging(false);
}
void Exec::HOCMModeChanged()
{
    setHOCMModeChanging(false);
}
void Exec::MonoModeChanged()
{
    setMonoModeChanging(false);
}

void Exec::showExecStat(bool f)
{
    m_panelShown = f;
    publishRun();
}
