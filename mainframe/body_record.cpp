// The run record of the main window: stop after this entry, the run report beside the log
// file, and schedule recovery (its keeper and its offer are RecoveryOffer's).
#include "mainframe/body.h"

#include "ui_Body.h"

#include "config/configstore.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/autorun.h"
#include "mainframe/recordalarm.h"
#include "mainframe/recoverykeeper.h"
#include "mainframe/recoveryoffer.h"
#include "mainframe/runplanner.h"
#include "mainframe/schedulelist.h"
#include "mainframe/runrecorder.h"
#include "msgclient/tarvo.h"
#include "schedule/scheduleentry.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>

QMessageBox *Body::recoveryBox() const
{
    return m_recoveryOffer ? m_recoveryOffer->box() : nullptr;
}

void Body::setUpRecord()
{
    Exec *engine = m_exec.get();
    const ConfigStore &config = ConfigStore::instance();

    // Stop after this entry: the button's state asks, however it was changed (mouse, keyboard,
    // accessibility); the engine's answer sets the button. Only a run going can be stopped after.
    connect(ui->StopAfter, &QPushButton::toggled, this, &Body::setStopAfterEntry);
    connect(this, &Body::setStopAfterEntry, engine, &Exec::setStopAfterEntry, Qt::QueuedConnection);
    connect(engine, &Exec::stopAfterEntryChanged, ui->StopAfter, &QPushButton::setChecked,
            Qt::QueuedConnection);
    ui->StopAfter->setEnabled(false);
    QPushButton *stopAfter = ui->StopAfter;
    Tarvo *client = tarvo();
    // Other nodes ask IsBusy and hear ChangedIsBusy: busy from the first entry to the run's end.
    connect(
        engine, &Exec::executing, this,
        [stopAfter, client] {
            stopAfter->setEnabled(true);
            client->setBusy(true);
        },
        Qt::QueuedConnection);
    connect(
        engine, &Exec::finished, this,
        [stopAfter, client] {
            stopAfter->setEnabled(false);
            client->setBusy(false);
        },
        Qt::QueuedConnection);

    // Going on after a failed entry: the configuration gives the box's state at start; the box
    // asks the engine, whenever it is changed.
    QCheckBox *goOn = ui->GoOnAfterError;
    connect(goOn, &QCheckBox::toggled, engine, &Exec::setGoOnAfterError, Qt::QueuedConnection);
    goOn->setChecked(
        config.value(QStringLiteral("GO_ON_AFTER_ERROR"), QStringLiteral("0")).trimmed().toInt() ==
        1);

    // The run report, in the folder of the log file as it is named at Start.
    m_runRecorder = new RunRecorder(this);
    LogArea *logArea = m_logArea.get();
    m_runRecorder->setFolderSource(
        [logArea] { return QFileInfo(logArea->logFileName()).absolutePath(); });
    connect(m_runRecorder, &RunRecorder::log, this, &Body::log);
    if (RunPlanner *planner = m_runPlanner) {
        // The estimate column: the entry's estimate as run planning had it when the entry started.
        m_runRecorder->setEstimateHook([planner](ScheduleEntry *entry, int) {
            const RunPlanner::EntryEstimate e = planner->estimateOf(entry);
            return e.entry ? e.sec : -1.0;
        });
    }
    const bool reportWanted =
        config.value(QStringLiteral("RUN_REPORT"), QStringLiteral("1")).trimmed() !=
        QLatin1String("0");
    if (reportWanted)
        connect(engine, &Exec::runStarted, m_runRecorder, &RunRecorder::noticeRunStarted,
                Qt::QueuedConnection);
    connect(engine, &Exec::executing, m_runRecorder, &RunRecorder::noticeExecuting,
            Qt::QueuedConnection);
    connect(engine, &Exec::entryEnded, m_runRecorder, &RunRecorder::noticeEntryEnded,
            Qt::QueuedConnection);
    connect(engine, &Exec::newPrompt, m_runRecorder, &RunRecorder::noticePrompt,
            Qt::QueuedConnection);
    connect(engine, &Exec::finished, m_runRecorder, &RunRecorder::noticeFinished,
            Qt::QueuedConnection);
    connect(m_prompter.get(), &Prompter::ok, m_runRecorder, &RunRecorder::noticePromptOk);
    if (m_autoRun) {
        // An unattended run that gives up still reports the entry it was measuring.
        RunRecorder *recorder = m_runRecorder;
        connect(m_autoRun, &AutoRun::ending, recorder, [recorder](int status, const QString &why) {
            if (status == AutoRun::NotReached)
                recorder->noticeRunAbandoned(why);
        });
    }

    // The window says once that the record cannot be written; the log says it too.
    auto *alarm = new RecordAlarm(this);
    alarm->setShown(!(m_autoRun && m_autoRun->isActive()));
    connect(logArea, &LogArea::logFileFailed, alarm, &RecordAlarm::noticeFailed);
    connect(logArea, &LogArea::logFileRestored, alarm, &RecordAlarm::noticeRestored);
    connect(m_runRecorder, &RunRecorder::recordFailed, alarm, &RecordAlarm::noticeFailed);
    connect(m_runRecorder, &RunRecorder::recordRestored, alarm, &RecordAlarm::noticeRestored);

    // Schedule recovery.
    m_recoveryOffer = new RecoveryOffer(
        this, m_list.get(), [this] { return schedule(); }, config, this);
    m_recovery = m_recoveryOffer->keeper();
    connect(this, &Body::scheduleChanged, m_recovery, &RecoveryKeeper::noticeListChange);
    connect(m_recoveryOffer, &RecoveryOffer::log, this,
            [this](const QString &msg, const QColor &c) { log(msg, c); });
    m_recovery->noticeListChange(); // a schedule loaded at start
    // The copy's rows are the schedule file's: Save writes them without making them again.
    RecoveryKeeper *keeper = m_recovery;
    m_list->setScheduleLines([keeper] { return keeper->scheduleRows(); });

    if (AutoRun::optionsFrom(config).help)
        return; // prints the options and ends: nothing to offer
    m_recoveryOffer->offerAbandoned(m_autoRun && m_autoRun->isActive());
}
