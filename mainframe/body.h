#pragma once
// The main window: the run controls, the schedule list with its cut buffer, the status
// panel and the client panel. It coordinates the engine (in its worker thread), the
// client, the log and prompt windows; run control lives in body_run.cpp, the list commands in
// ScheduleList and the target's events in TargetEvents.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "exec/exec.h"
#include "msgclient/amsg.h"

class AutoRun;
class CloseGuard;
class CutBuffer;
class EntryFinder;
class ExecCtrl;
class RunStatePublisher;
class LayoutFrame;
class LogArea;
class Prompter;
class QFileDialog;
class QMessageBox;
class QThread;
class RecoveryKeeper;
class RecoveryOffer;
class RunProgress;
class RunLooks;
class RunRecorder;
class RunPlanner;
class RunPlanView;
class ScheduleEdit;
class ScheduleEntry;
class ScheduleList;
class TargetEvents;
class UnsavedGuard;
class Tarvo;

namespace Ui
{
class Body;
}

class Body : public QWidget
{
    Q_OBJECT

public:
    explicit Body(QWidget *parent = nullptr);
    ~Body() override;

    // The schedule, top row first, and the cut buffer, in the order entries went there.
    const QList<ScheduleEntry *> &schedule() const;
    QList<ScheduleEntry *> cutBufferEntries() const;
    CutBuffer *cutBuffer() const;
    // The list, its editing commands, the cut buffer and the schedule files.
    ScheduleList *scheduleList() const { return m_list.get(); }

    LayoutFrame *cutBufferWindow() const;
    QFileDialog *scheduleFileDialog() const;
    LogArea *logArea() const { return m_logArea.get(); }
    Prompter *prompter() const { return m_prompter.get(); }
    ExecCtrl *execCtrl() const { return m_execCtrl; }
    EntryFinder *entryFinder() const { return m_finder; }
    // The engine lives in the worker thread: reach it only through queued calls.
    Exec *engine() const { return m_exec.get(); }
    // The run's state as the engine last published it, in this thread; the stage field and the
    // status service read it.
    RunStatePublisher *runState() const { return m_runState; }
    AutoRun *autoRun() const { return m_autoRun; }
    // Run report and schedule recovery (body_record.cpp).
    RunRecorder *runRecorder() const { return m_runRecorder; }
    RecoveryKeeper *recoveryKeeper() const { return m_recovery; }
    // The question offering a schedule left by a session that did not end cleanly; null when none.
    QMessageBox *recoveryBox() const;
    // Each entry's state in the current or last run, with a signal when one changes.
    RunProgress *runProgress() const { return m_runProgress; }
    RunPlanner *runPlanner() const { return m_runPlanner; }
    RunPlanView *runPlanView() const { return m_runPlanView; }
    // Asks before the window closes during a run (body_close.cpp).
    CloseGuard *closeGuard() const { return m_closeGuard; }
    // Asks before the window closes with edits that are not saved (body_undo.cpp).
    UnsavedGuard *unsavedGuard() const { return m_unsavedGuard; }
    Tarvo *tarvo() const;
    QString targetName() const { return m_targetName; }
    QString targetChannel() const { return m_targetCh; }

    // Loads and saves as the file dialog does. On failure the operator is told (non-modal
    // box and log line, with file name and reason) and false is returned; so are lines a load
    // did not take as entries. A new name saved without a suffix gets ".csv".
    bool loadScheduleFile(const QString &path);
    bool saveScheduleFile(const QString &path);
    // For the end of the process: the schedule's and the cut buffer's entries are no longer
    // freed with the window, only with the object returned (null when there are none).
    QObject *releaseEntriesForExit();
    // The box that reports a schedule file that could not be read or written; null before.
    QMessageBox *fileProblemBox() const;
    // The box that says why Start or Resume was refused during or after a run; null before.
    QMessageBox *runNoticeBox() const { return m_runNoticeBox; }
    // The question Start asks when checked entries have warnings; null before the first.
    QMessageBox *startWarningsBox() const { return m_startWarningsBox; }

signals:
    // Emitted when the main window is closed; start-up closes every other window then.
    void closed();
    // Every line this window writes into the log window.
    void logged(const QString &msg, const QColor &c);
    // The schedule list changed (entries added, removed or moved).
    void scheduleChanged();
    // Start was refused: by the check of the schedule, or by the engine before the run's first
    // entry (its message, also when it is the one shown already).
    void startRefused(const QString &why);

    void startExec(QList<ScheduleEntry *> ss);
    void stopExec(bool ok);
    void resumeExec(Exec::ResumeMode mode);
    void setStopAfterEntry(bool f);
    // The window's own refusal of a Start (the target's events reach the engine from
    // TargetEvents, not through the window).
    void setErrStartingXAFSMeas(bool f, QString msg);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    // Run control (body_run.cpp).
    void startMeas();
    void stopMeas();
    void resumeMeas();
    void noticedExecuting(int idx);
    void noticedExecFinished(bool ok);
    void noticedCurrentExecStage(const QString &stage);
    // The run holds while the server or the target is away (`why`), or no longer (empty).
    void noticedRunHeld(const QString &why);
    void noticedErrMsg(const QString &msg);

private:
    void buildListParts();
    void buildRunParts();
    void setUpClient();
    void connectTargetEvents();
    void applyVisibilities();
    void startWorker();
    void connectRunParts();
    void connectListParts();
    void setUpAutoRun();
    void setUpRunPlan();      // body_plan.cpp
    void setUpRunProgress();  // body_run.cpp
    void setUpPromptNotice(); // body_prompts.cpp
    void showPendingPrompts(int count);
    // CurrentNo: the running entry's row now, "cut" when it is in the cut buffer, "-" when none.
    void showCurrentNumber();
    void showCurrentEntry(QObject *entry);
    // What the run did to the entry, on the form it has now.
    void showRunLook(ScheduleEntry *entry, ScheduleEdit *form);
    // Takes a refused Start's message off the panel once no entry has errors.
    void recheckRefusedStart();
    // No entry of the last run is in the schedule any more (Clear, Load with Clear on Load).
    bool scheduleWasReplaced() const;
    // A run control that was refused: the log and a box that does not block the run.
    void tellOperator(const QString &msg);
    void endWorker();
    void setUpRecord();     // body_record.cpp
    void setUpCloseGuard(); // body_close.cpp
    // What Start asks besides valid values (body_gates.cpp): a schedule that is all in, an entry
    // to measure, and warnings accepted. False when Start does not go on now.
    bool startWaitsForLoad();
    bool passStartGates();
    void refuseStart(const QString &why);
    void askAboutWarnings(const QString &list, int count);
    void startAfterWarningsAccepted();
    void setUpUndo();        // body_undo.cpp
    void setUpOperatorLog(); // body_operator.cpp

    // Validates in order; true when no entry has errors (the first faulty one stops it).
    bool validateForStart();
    void log(const QString &msg, const QColor &c = Qt::black);

    std::unique_ptr<Ui::Body> ui;

    // Destroyed as the list and the cut buffer window were: after every other part but the form.
    std::unique_ptr<ScheduleList> m_list;

    std::unique_ptr<Exec> m_exec;
    ExecCtrl *m_execCtrl = nullptr;
    RunStatePublisher *m_runState = nullptr;
    QString m_stageShown; // the published stage text the stage field shows
    EntryFinder *m_finder = nullptr;
    std::unique_ptr<QThread> m_worker;
    std::unique_ptr<Prompter> m_prompter;
    std::unique_ptr<LogArea> m_logArea;

    QString m_targetName;
    QString m_targetCh;
    TargetEvents *m_targetEvents = nullptr;

    AutoRun *m_autoRun = nullptr;
    RunRecorder *m_runRecorder = nullptr;
    RecoveryKeeper *m_recovery = nullptr;
    RecoveryOffer *m_recoveryOffer = nullptr;
    RunPlanner *m_runPlanner = nullptr;
    RunProgress *m_runProgress = nullptr;
    RunLooks *m_runLooks = nullptr;
    QString m_refusedStart;      // the message of a refused Start while it is shown
    bool m_startAwaited = false; // Start went to the engine; its first entry has not begun
    QMessageBox *m_runNoticeBox = nullptr;
    QMessageBox *m_startWarningsBox = nullptr;
    bool m_serverNotAnswering = false; // from the probe's finding until the next log-in
    RunPlanView *m_runPlanView = nullptr;
    CloseGuard *m_closeGuard = nullptr;
    UnsavedGuard *m_unsavedGuard = nullptr;
};
