#pragma once
// The execution status panel: the engine's twelve state flags as lamps and its two
// error messages as text lines, shown from the published run state. A widget of the GUI
// thread; every call comes there.
#include <QFrame>
#include <QString>
#include <array>
#include <memory>

struct RunState;
class QLabel;
class QMessageBox;
class QPushButton;
namespace Ui
{
class ExecCtrl;
}

class ExecCtrl : public QFrame
{
    Q_OBJECT
public:
    // The lamps, in the order of the engine's flags.
    // Based on int, so that asking for a lamp that does not exist (ignored) is a valid value.
    enum Lamp : int {
        TargetReady,         // targetIsReady
        MainThMoving,        // mainThIsMoving
        SHolderMoving,       // sHolderIsMoving
        ICGasesChanging,     // icGasesChanging
        HOCMChanging,        // hocmModeChanging
        MonoChanging,        // monoModeChanging
        DarkMeasuring,       // inDarkMeas
        InXAFSMeas,          // inXafsMeas
        ErrStartingXafsMeas, // errStartingXafsMeas
        ErrRemote,           // errRemote
        ErrSHolderMove,      // errSHolderMove
        BusyAskingBlockNum,  // busyAskingBlockNum
        LampCount
    };
    Q_ENUM(Lamp)

    static const QString onStyle;  // "background-color: rgb(211, 255, 241); color: rgb(0, 0, 0);"
    static const QString offStyle; // "background-color: rgb(176, 192, 192); color: rgb(0, 0, 0);"
    static const QString errorOnStyle; // a lit error lamp: red, never the colour of a lit "ready"
    // The three error lamps (starting, remote, holder move).
    static bool isErrorLamp(Lamp l);

    explicit ExecCtrl(QWidget *parent = nullptr);
    ~ExecCtrl() override;

    QLabel *lamp(Lamp l) const;
    bool isOn(Lamp l) const;
    QString errMsg() const;
    QString errRemoteMsg() const;
    QString waitMsg() const;
    // Shown while a hold of the target has passed its wait warning.
    QPushButton *releaseButton() const;
    // The question the release button asks before anything is released; null before.
    QMessageBox *releaseQuestion() const { return m_releaseQuestion; }

signals:
    // The operator confirmed the release of the holds shown in the wait line.
    void releaseConfirmed();
    // The engine put up this error message (again, too), or took it down (empty).
    void errMsgShown(const QString &msg);

public slots:
    // Shows the run's state: its lamps, messages, wait warning and whether the panel is wanted.
    void showRunState(const RunState &state);
    void setLamp(ExecCtrl::Lamp l, bool on);
    // The engine's error message, shown in ErrMsg.
    void setErrMsg(const QString &msg);
    // The remote error message, shown in ErrRemoteMsg.
    void setErrRemoteMsg(const QString &msg);
    // A note that a flag has held the run for long; the line is hidden while empty.
    void setWaitMsg(const QString &msg);
    void setReleasable(bool f);

private slots:
    void setStat(QWidget *p, bool f);
    void askRelease();

private:
    std::unique_ptr<Ui::ExecCtrl> ui;
    std::array<QLabel *, LampCount> m_lamps{};
    QMessageBox *m_releaseQuestion = nullptr;
    bool m_releasable = false;
    int m_errorNumber = 0;    // of the error message last shown from a run state
    bool m_panelShown = true; // as the last run state wanted it
};
