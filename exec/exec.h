#pragma once
// The execution engine: runs the schedule entry after entry in a worker thread,
// driving the target through ten stages paced by a 10 ms timer and held back by
// state flags that the target's events and the operator's Oks lower again.
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "exec/entrysnapshot.h"
#include "exec/entryvalues.h"
#include "exec/execlogcolours.h"
#include "exec/prompttype.h"
#include "exec/runstate.h"
#include "xray/xraydatabase.h"

class QTimer;
class ScheduleEntry;
Q_MOC_INCLUDE("schedule/scheduleentry.h")

class Exec : public QObject
{
    Q_OBJECT
public:
    enum ResumeMode { ResumeFromHere = 0, ResumeFromInit = 1, ResumeFromNext = 2 };
    Q_ENUM(ResumeMode)

    enum Flag {
        TargetIsReady,
        MainThIsMoving,
        SHolderIsMoving,
        ICGasesChanging,
        HOCMModeChanging,
        MonoModeChanging,
        InDarkMeas,
        InXafsMeas,
        ErrStartingXafsMeas,
        ErrRemote,
        ErrSHolderMove,
        BusyAskingBlockNum,
        FlagCount
    };
    Q_ENUM(Flag)

    static constexpr int NotInExecStage = 10;

    // How an entry that was being executed came to its end (entryEnded).
    // EntryEndReleased: its end of measurement was released by the operator, not reported by
    // the target; EntryMeasuredAgain: it ended well on an attempt that repeats an interrupted one.
    enum EntryEnd {
        EntryEndedWell = 0,
        EntryEndedWithError = 1,
        EntryStopped = 2,
        EntryEndReleased = 3,
        EntryMeasuredAgain = 4
    };
    Q_ENUM(EntryEnd)

    // Built in the GUI thread, then moved to the worker thread.
    explicit Exec(QObject *parent = nullptr);
    ~Exec() override;

    // Registers ResumeMode, PromptType and the schedule list type for queued connections.
    static void registerMetaTypes();
    static QString flagName(Flag flag);
    // The reasons runHeld gives for a hold.
    static QString serverAwayText();
    static QString targetAwayText();

    // Sets the engine up for the target on `targetCh`, with a test of the client's connection
    // (execview/engineclient.h wires a real client). Engine thread.
    void setupWith(const QString &targetCh, std::function<bool()> clientIsConnected);
    // Replaces how entries are read (tests hand in stand-in entries); engine thread, before a run.
    void setEntryAccess(std::shared_ptr<ExecEntryAccess> access);
    // Seconds a holding flag may hold before it is reported (0: never); engine thread.
    void setWaitWarningSec(int seconds);
    // How long "Start" waits for the answers to the entry's commands of a target that answers
    // them; engine thread.
    void setAnswerWaitMs(int ms);
    // Seconds the run waits for the end event of a measurement it stopped before the entry ends
    // in error (0: it does not wait); engine thread.
    void setStoppedEndWaitSec(int seconds);
    // A measurement is stopped, and its entry ends in error, once it has held longer than the
    // entry's estimate times `factor` plus `marginSec` (factor 0: never); engine thread.
    void setHoldLimit(double factor, double marginSec);
    // The estimated seconds of an entry (below 0: none), asked in the GUI thread as it starts.
    void setEntryEstimate(std::function<double(QObject *entry)> estimate);
    // The data-file name of attempt `attempt` (2, 3, ...) of an entry whose first one wrote
    // `name`: "cu.dat" gives "cu_2.dat".
    static QString attemptFileName(const QString &name, int attempt);

    // State, read in the engine thread.
    bool flag(Flag f) const { return m_flags[f]; }
    bool isRunning() const { return m_running; }
    int currentIndex() const { return m_current; }
    int stageNumber() const { return int(m_stage); }
    int blockNum() const { return m_blockNum; }
    QString errorMessage() const { return m_errMsg; }
    QString remoteErrorMessage() const { return m_errRemoteMsg; }
    QString stageName(int stage) const;
    // Timer ticks seen so far, held ones included.
    quint64 tickCount() const { return m_ticks; }
    // Hand-overs into the GUI thread so far: one at Start and one as each entry starts.
    quint64 handOverCount() const { return m_handOvers; }
    bool stopAfterEntry() const { return m_stopAfterEntry; }
    bool goOnAfterError() const { return m_goOnAfterError; }
    // An entry of this run ended in error and the run went on after it.
    bool hadFailedEntry() const { return m_hadFailedEntry; }
    // The run's state as runStateChanged last sent it out.
    RunState runState() const { return m_sentRun; }

signals:
    void execNext();
    void newPrompt(QString msg, PromptType pType);
    // A new run: the prompts still pending were an earlier run's, for an entry it no longer
    // measures.
    void promptsWithdrawn();
    void finished(bool ok);
    void executing(int step);
    void log(QString msg, ExecLog::Kind kind);
    // The engine's developer trace (the positions it compares): for the verbose log only.
    void traceLog(QString msg, ExecLog::Kind kind);
    void currentStage(QString stage);
    void sendCmd(QString fromCh, QString to, QString cmd);
    // A run was accepted by start: its entries, in the order `step` counts them.
    void runStarted(QList<QObject *> entries);
    // The entry at `step` (as in executing) ended; `result` is an EntryEnd, `message` the error.
    void entryEnded(int step, int result, QString message);
    // The stop-after-this-entry request was set, undone, or used up by a stop.
    void stopAfterEntryChanged(bool on);
    // The run holds because the server or the target is away (`why`: serverAwayText() or
    // targetAwayText()), or no longer (empty).
    void runHeld(QString why);
    // The run's state changed: the stage, a lamp, a hold, a message, the entry being measured or
    // the end of one. Carries the latest end only; a RunStatePublisher gathers the outcomes.
    void runStateChanged(RunState state);

public slots:
    void start(QList<ScheduleEntry *> ss);
    // The same with any objects the entry access understands.
    void startEntries(QList<QObject *> ss);
    void stop(bool ok);
    void resume(Exec::ResumeMode mode);
    // The run stops once the entry in measurement has ended, before the next one starts.
    void setStopAfterEntry(bool f);
    // The operator's confirmed release of the target's holds that have passed their wait warning.
    void releaseHold();
    // After an entry ends in error the run goes on with the next checked entry (false: it stops).
    void setGoOnAfterError(bool f);

    void setTargetIsReady(bool f);
    void setMainThIsMoving(bool f);
    void setSHolderIsMoving(bool f);
    void setICGasesChanging(bool f);
    void setHOCMModeChanging(bool f);
    void setMonoModeChanging(bool f);
    void setInDarkMeas(bool f);
    void setInXafsMeas(bool f);
    void setErrStartingXAFSMeas(bool f, QString msg);
    void setErrRemote(bool f, QString msg);
    void setErrSHolderMove(bool f, QString msg);
    void setBusyAskingBlockNum(bool f);

    void setReceivedBlockNum(int blockNum);
    // The first item of the target's answer to "GetBlockNum": a count above 0, else the entry
    // ends in error.
    void setReceivedBlockNumAnswer(QString answer);
    // Any answer of the target to one of its commands (`command` is the name it answers). An
    // "Er:" answer to a command of the entry being measured ends the entry in error.
    void noticedTargetAnswer(QString command, QString answer);
    // The target's answer to "IsBusy": false when it measures nothing.
    void noticedTargetBusy(bool busy);
    void noticedPromptOk(PromptType pType);
    void ICGasesChanged();
    void HOCMModeChanged();
    void MonoModeChanged();
    // Whether the operator wants the status panel shown; it follows the published state.
    void showExecStat(bool f);

private slots:
    void startOneSchedule();
    void ticExec();
    void changeSetupICGases(aAtom na, aAtom oa, int nCore, int oCore);
    void changeSetupHOCMMode(int nMode, int oMode);
    void changeSetupMonoMode(int nMode, int oMode);
    void checkWaits();

private:
    struct Waiting {
        QElapsedTimer since;
        QTime at;
        qint64 warned = 0;
    };

    void setFlag(Flag f, bool on);
    // Sends runStateChanged when the state differs from what was sent last.
    void publishRun();
    bool isHeld() const;
    // Holds that end with a target's event or answer, which the operator may release after the
    // warning.
    static bool isReleasable(Flag f);
    // Lowers those holds; returns the names of the flags that were raised.
    QStringList lowerTargetHolds();
    // What the stage field says while the run holds: the stage and what it waits for.
    QString waitingText(const QString &away) const;
    void showStage(const QString &text);
    // True while the run holds because the server or the target is away (a tick does nothing then).
    bool holdsForConnection();
    // The server and the target are there again after an interruption of the run.
    void comeBack(bool serverWasLost);
    void sendToTarget(const QString &cmd);
    bool runInGui(const std::function<void()> &fn);
    // Publishes m_errMsg as put up anew: the panel tells of each one, the same text again too.
    void putUpErrorMessage();
    // The entry at `current` left the schedule since it started: it is skipped (true).
    bool skippedGoneEntry();
    void skipGoneEntry();
    void endEntry(Exec::EntryEnd result, const QString &message);
    // The entry being measured ended in error: "Stop" goes to the target, what the entry left
    // raised is lowered, and the next checked entry starts cleanly (execgoon.cpp).
    void goOnAfterFailedEntry();
    // The target's start error that comes after an entry failed, before the next entry's
    // "Start", is the failed entry's late word: logged, not held against the next one.
    bool lateErrorOfFailedEntry(const QString &msg);
    // Ends the entry being measured in error with `msg` (a failure the engine finds itself).
    void failEntry(const QString &msg);
    bool refuseStart(const QString &msg);
    QString generatedDataFileName(int index) const;
    // Remembers a command sent during a run until its answer comes (a refusal needs its text).
    void noteSent(const QString &cmd);
    // What the target's refusal or error report makes of the entry being measured.
    void endForRefusal(const QString &command, const QString &answer);
    void endForRemoteError(const QString &msg);
    void takeBlockNum(bool readable, int blockNum, const QString &answer);
    QString targetName() const;
    // A target that answers its commands gets "Start" only once it has answered the entry's
    // other commands (a refusal among them ends the entry first), or after the answer wait.
    bool waitsForAnswers();

    DataFileNamer dataFileNamer() const;
    bool stageInitialize();
    void stageSelectEdge(const ExecEntryValues &cur);
    bool refuseUnsendable(const ExecEntryValues &cur);
    void stageMoves();
    void stageModesNamesBlocks();
    void stageMeasTimes();
    void stageDark();
    void stageStart();

    QObject *m_gui = nullptr; // lives in the GUI thread; target of every hand-over there
    std::shared_ptr<ExecEntryAccess> m_access;
    std::function<bool()> m_clientIsConnected;

    QString m_targetCh;
    QList<QPointer<QObject>> m_ss;
    int m_current = 0;
    RunStage m_stage = RunStage::Initialize;
    bool m_running = false;
    int m_blockNum = 1;
    QTimer *m_timer = nullptr;
    QTimer *m_waitTimer = nullptr;
    QMap<int, QString> m_stageNames;
    std::array<bool, FlagCount> m_flags{};
    std::array<Waiting, FlagCount> m_waits{};
    QString m_errMsg;
    QString m_errRemoteMsg;
    int m_waitWarningSec = 600;
    bool m_hocmRowNoted = false;
    bool m_monoRowNoted = false;
    enum HoldKind { NotHeld, HeldForServer, HeldForTarget };
    HoldKind m_heldFor = NotHeld;
    // Shows waitingText for what holds the run: the server or the target away, else the flags.
    // Held ticks come every 10 ms: the text is made again only when what it says changes.
    void showWaiting(HoldKind away);
    quint32 m_waitKey = 0; // what the waiting text last made was about
    QString m_waitStage;   // and the stage it named
    QString m_waitText;
    bool m_targetLost = false;   // the target went away (or the server) during the run
    bool m_serverLost = false;   // the server went away during the run
    bool m_setupChecked = false; // the beamline checks of the current entry were made
    bool m_forceMoves = false;   // the next stage 2 moves whatever the entry before it says
    // What this run set the beamline to, whatever the list says now: the setup of the entry it
    // last checked, and where the monochromator and the holder were last sent (none: unknown).
    std::optional<ExecEntryValues> m_setupOf;
    std::optional<ExecEntryValues> m_movesOf; // the entry the last moves were made for
    EntrySnapshot m_entry;                    // the entry at `current`, as it was when it started
    std::optional<double> m_movedToEV;
    std::optional<QString> m_movedToHolder;
    bool m_darkModeOn = false; // "SetMeasDarkMode 1" was sent (the target keeps it across runs)
    quint64 m_ticks = 0;
    RunState m_sentRun;    // what runStateChanged last carried
    QString m_waitWarning; // the panel's wait warning, and whether it offers a release
    bool m_waitReleasable = false;
    int m_errorNumber = 0;    // error messages put up so far
    bool m_panelShown = true; // the operator wants the status panel shown
    int m_runNumber = 0;      // accepted starts so far
    int m_endNumber = 0;      // entry ends of this run so far
    int m_endedEntry = -1;    // the entry that ended last in this run, how, and what was said
    int m_endedResult = 0;
    QString m_endedMessage;
    quint64 m_handOvers = 0;
    bool m_stopAfterEntry = false;
    bool m_goOnAfterError = false;
    bool m_hadFailedEntry = false; // the run went on after an entry that ended in error
    bool m_errorEndsRun = false;   // the error being reported stops the run whatever is asked
    int m_failedEntry = -1;        // the entry that failed last, until the next one's "Start"
    bool m_failingOwn = false;     // failEntry is reporting the engine's own finding
    bool m_entryOpen = false;      // executing was emitted and the entry has not ended yet
    QString m_endError;            // why the run is being stopped with an error
    QString m_endNote;             // said of the entry when it ends well (an operator's release)
    QString m_workedStage;         // name of the stage last worked on
    QString m_shownStage;          // what the stage field was last sent
    struct SentCommand {
        QString text;
        bool ofEntry = false; // sent for the entry being measured (else for the run as a whole)
    };
    QList<SentCommand> m_unanswered; // commands of this entry and run still without an answer
    bool m_entrySent = false;        // the entry being measured has sent its first command
    QString m_blockNote;             // said of the entry when it ends: the target's other count
    bool m_targetAnswers = false;    // the target has answered a command of a run
    int m_answerWaitMs = 5000;
    QElapsedTimer m_answerWait;    // since "Start" waits for the entry's answers
    bool m_answerWaitOver = false; // this entry's "Start" went out without every answer

    // ---- end events (execends.cpp) ----
    // A "Start" of ours went out, and its start event came; only then does an end event count.
    enum class MeasPhase { None, StartSent, Started };
    // "Stop" goes to the target: a measurement it may still run owes its end event.
    void noteMeasurementStopped();
    // True while the run waits for the end of a measurement it stopped (the tick does nothing).
    bool waitsForStoppedEnd();
    void clearStoppedEnds();
    // The Start of attempt 2, 3, ... of an entry goes to a data file of its own.
    void nameThisAttempt();
    // What stage 9 reports for the entry that ended.
    Exec::EntryEnd endOfThisAttempt() const;
    // Stops a measurement held past its limit; called with the wait checks.
    void checkHoldLimit();
    MeasPhase m_measPhase = MeasPhase::None;
    bool m_darkSent = false;     // "MeasDark" went out and its end has not come
    bool m_stoppedEnd = false;   // a measurement we stopped has not sent its end yet
    bool m_stoppedDark = false;  // nor a dark measurement
    QElapsedTimer m_stoppedWait; // since the run began to wait for them
    QElapsedTimer m_busyAsked;
    int m_stoppedEndWaitSec = 30;
    double m_holdFactor = 2;
    double m_holdMarginSec = 600;
    double m_entryEstimateSec = -1;
    std::function<double(QObject *)> m_estimate;
    QHash<int, int> m_startsSent;      // "Start"s sent for each entry of this run
    QHash<int, QString> m_firstFile;   // each entry's data file at its first attempt
    QHash<int, QString> m_attemptFile; // and at its latest
    bool m_measuredAgain = false;      // this attempt repeats one whose Start went out
    bool m_endReleased = false;        // its end of measurement was released by the operator

public:
    // The clock that generated data-file names read, anew for each name (tests fix it; empty:
    // the time of day); engine thread, before a run.
    void setClock(std::function<QDateTime()> now);

private:
    std::function<QDateTime()> m_now;
};

Q_DECLARE_METATYPE(Exec::ResumeMode)
