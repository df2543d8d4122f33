#pragma once
// Unattended batch runs: the command-line options "-load", "-autorun", "-autorun-timeout",
// "-confirm-prompts" and "-help". An autorun presses Start as soon as the target is ready,
// copies every log line and prompt to standard output, takes "ok" lines from standard
// input as the operator's Ok, and reports the end of the run as the process exit status.
#include <QColor>
#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "exec/prompttype.h"

class ConfigStore;
class Prompter;
class QIODevice;
class QTimer;

class AutoRun : public QObject
{
    Q_OBJECT
public:
    enum ExitStatus {
        EndedWell = 0,
        EndedWithError = 1, // the run ended with an error, or it was refused
        NotReached = 2 // the server or the target was not reached in time, or stayed away longer
    };

    struct Options {
        bool autorun = false;
        bool confirmPrompts = false;
        // Start even while entries have warnings (each is logged and reported).
        bool acceptWarnings = false;
        bool help = false;
        QString loadFile;
        int timeoutSec = 60;
        // Options given in an unusable form, each as a message for the operator.
        QStringList problems;
    };
    static Options optionsFrom(const ConfigStore &config);
    // Every option of the program, one per line.
    static QString helpText();

    // Output goes to standard output unless `out` is given (tests).
    explicit AutoRun(const Options &options, QObject *parent = nullptr, QIODevice *out = nullptr);
    ~AutoRun() override;

    const Options &options() const { return m_options; }
    bool isActive() const { return m_options.autorun; }
    bool hasFinished() const { return m_finished; }
    // The prompt window whose oldest prompt "ok" confirms.
    void watchPrompter(Prompter *prompter);
    // Reads "ok" lines from standard input (the process's, not in tests).
    void readStandardInput();

    // Writes one line to the output as the log window shows it.
    void print(const QString &msg);

public slots:
    void printLog(const QString &msg, const QColor &c);
    void noticeTargetReady();
    void noticeStartRefused(const QString &why);
    void noticeRunStarted();
    void noticeRunFinished(bool ok);
    void noticeTargetLost();
    void noticeServerLost();
    void noticePrompt(const QString &msg, PromptType pType);
    void noticeInputLine(const QString &line);
    // `result` as the engine's EntryEnd: only 0 (ended well) leaves the exit status at 0.
    void noticeEntryEnded(int step, int result, const QString &message);
    // A schedule load began (true) or ended (false): Start waits for the whole schedule.
    void noticeLoadBusy(bool busy);
    // Ends the autorun with the given status (once).
    void finish(int status, const QString &why);

public:
    // Called on `ending`: the exit waits until each hold is released (what is still to be
    // told or served about the run's end); the exit status is printed then.
    void holdExit() { ++m_exitHolds; }
    void releaseExit();

signals:
    // Start should be pressed now.
    void startRequested();
    // The autorun is about to end, with this status and why (before done).
    void ending(int status, const QString &why);
    // The autorun is over; the process should end with this status.
    void done(int status);
    // A line "release" on standard input: the holds of the target past their wait warning are
    // to be released, as the window's Release Hold does.
    void releaseRequested();
    // The time by which the server and the target must be back, or Forever when nothing waits:
    // the client's attempts to connect again are fitted into it.
    void reconnectDeadline(QDeadlineTimer deadline);

private:
    void confirmOldestPrompt();
    void holdWhileAway(const QString &what);
    void pressStart();
    void noticeLostBeforeStart();
    void exitNow();

    Options m_options;
    QIODevice *m_out = nullptr;
    bool m_ownsOut = false;
    QPointer<Prompter> m_prompter;
    QTimer *m_reachTimer = nullptr;
    // Runs while the server or the target is away during the run: the run is held, and ends
    // with NotReached when they stay away longer than the time-out.
    QTimer *m_awayTimer = nullptr;
    bool m_startPressed = false;
    bool m_loading = false;
    bool m_startWaitsForLoad = false; // the target is ready, the schedule is still coming in
    bool m_running = false;
    bool m_finished = false;
    // Entries that ended, but not well (released, measured again), each as "entry N: result".
    QStringList m_notWell;
    int m_exitHolds = 0;
    int m_exitStatus = 0;
    bool m_exited = false;
};
