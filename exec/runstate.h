#pragma once
// The run's state as a value: the stage, what the run waits for, the lamps, the holds, the entry
// being measured and how each entry ended. The engine sends it out at each change; the window's
// publisher keeps the latest one for whoever shows or serves it. Qt Core only.
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QString>

enum class RunStage : int {
    Initialize = 0,
    SelectingEdge = 1,
    MoveMonoAndHolder = 2,
    SelectingScanMode = 3,
    SettingFileNames = 4,
    SettingBlockParams = 5,
    SettingMeasTime = 6,
    MeasuringDark = 7,
    InMeas = 8,
    OneMeasEnd = 9,
    NotInExec = 10
};

// The engine's flags, one lamp each, in the order of the status panel's lamps.
enum class RunLamp : int {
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
    Count
};

// Why a run holds besides its flags: the server or the target is away.
enum class RunHold : int { None, ServerAway, TargetAway };

struct RunState {
    static constexpr int LampCount = int(RunLamp::Count);

    bool running = false;
    RunStage stage = RunStage::NotInExec;
    QString stageText;     // what the stage field shows: the stage, or what a held run waits for
    int currentEntry = -1; // the step of the entry being measured, until its end; -1: none
    quint32 lamps = 0;     // one bit per RunLamp
    RunHold hold = RunHold::None;
    QString holdWhy; // the hold's reason as the window shows it; empty when not held
    QString errorMessage;
    int errorNumber = 0; // counts the times the error message was put up, the same text again too
    QString remoteErrorMessage;
    QString waitWarning;     // the holds that have held the run for long
    bool releasable = false; // the operator may release one of them
    bool panelShown = true;  // the operator wants the status panel shown
    int runNumber = 0;       // counts accepted starts: the outcomes belong to run `runNumber`
    // The entry that ended last in this run (-1: none yet) and how (an Exec::EntryEnd).
    int endedEntry = -1;
    int endedResult = 0;
    QString endedMessage;
    int endNumber = 0; // counts the ends of this run: the same entry may end twice
    // How the entries of run `runNumber` ended, by step; kept by the publisher from the ends.
    struct Outcome {
        int result = 0;
        QString message;
        bool operator==(const Outcome &o) const
        {
            return result == o.result && message == o.message;
        }
    };
    QHash<int, Outcome> outcomes;

    bool lamp(RunLamp l) const { return lamps & (1u << int(l)); }
    void setLamp(RunLamp l, bool on);
    // A raised flag that holds the ticks: the run waits for it to be lowered.
    static bool holdsTheRun(RunLamp l);
    // The raised flags that hold the run, in lamp order.
    QList<RunLamp> waitingFor() const;
    bool isHeld() const { return !waitingFor().isEmpty() || hold != RunHold::None; }

    bool sameApartFromOutcomes(const RunState &o) const;
    bool operator==(const RunState &o) const;
    bool operator!=(const RunState &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(RunState)

// Keeps the latest run state in the thread it lives in (the window's) and tells of each change.
class RunStatePublisher : public QObject
{
    Q_OBJECT
public:
    explicit RunStatePublisher(QObject *parent = nullptr);
    const RunState &state() const { return m_state; }

public slots:
    // A state from the engine; the outcomes are gathered here from its entry ends.
    void publish(const RunState &next);

signals:
    void changed(const RunState &state);

private:
    RunState m_state;
};
