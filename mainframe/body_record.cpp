// The run record of the main window: stop after this entry, the run report beside the log
// file, and the recovery of a schedule left by a session that did not end cleanly.
#include "mainframe/body.h"

#include "ui_Body.h"

#include "app/configstore.h"
#include "exec/prompter.h"
#include "log/logarea.h"
#include "mainframe/autorun.h"
#include "mainframe/recordalarm.h"
#include "mainframe/recoverykeeper.h"
#include "mainframe/runplanner.h"
#include "mainframe/runrecorder.h"
#include "mainframe/schedulelist.h"
#include "msgclient/tarvo.h"
#include "schedule/scheduleedit.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
const QColor ProblemColor(255, 0, 0);

enum RecoveryAnswer { Restore, Discard, Later };
} // namespace

void Body::setUpRecord()
{
    Exec *engine = m_exec.get();
    const ConfigStore &config = ConfigStore::instance();

    // Stop after this entry: the button's state asks, however it was changed (mouse, keyboard,
    // accessibility); the engine's answer sets the button. Only a run going can be stopped after.
    connect(ui->StopAfter, &QPushButton::toggled, this, &Body::setStopAfterEntry);
    connect(this, &Body::setStopAfterEntry, engine, &Exec::setStopAfterEntry, Qt::QueuedConnection);
    connect(engine, &Exec::stopAfterEntryChanged, ui->StopAfter, &QPushButton::setChecked, Qt::QueuedConnection);
    ui->StopAfter->setEnabled(false);
    QPushButton *stopAfter = ui->StopAfter;
    Tarvo *client = tarvo();
    // Other nodes ask IsBusy and hear ChangedIsBusy: busy from the first entry to the run's end.
    connect(engine, &Exec::executing, this, [stopAfter, client] {
        stopAfter->setEnabled(true);
        client->setBusy(true);
    }, Qt::QueuedConnection);
    connect(engine, &Exec::finished, this, [stopAfter, client] {
        stopAfter->setEnabled(false);
        client->setBusy(false);
    }, Qt::QueuedConnection);

    // The run report, in the folder of the log file as it is named at Start.
    m_runRecorder = new RunRecorder(this);
    LogArea *logArea = m_logArea.get();
    m_runRecorder->setFolderSource([logArea] { return QFileInfo(logArea->logFileName()).absolutePath(); });
    connect(m_runRecorder, &RunRecorder::log, this, &Body::log);
    if (RunPlanner *planner = m_runPlanner) {
        // The estimate column: the entry's estimate as run planning had it when the entry started.
        m_runRecorder->setEstimateHook([planner](ScheduleEdit *entry, int) {
            for (const RunPlanner::EntryEstimate &e : planner->entryEstimates()) {
                if (entry && e.entry == entry)
                    return e.sec;
            }
            return -1.0;
        });
    }
    const bool reportWanted = config.value(QStringLiteral("RUN_REPORT"), QStringLiteral("1")).trimmed()
                              != QLatin1String("0");
    if (reportWanted)
        connect(engine, &Exec::runStarted, m_runRecorder, &RunRecorder::noticeRunStarted, Qt::QueuedConnection);
    connect(engine, &Exec::executing, m_runRecorder, &RunRecorder::noticeExecuting, Qt::QueuedConnection);
    connect(engine, &Exec::entryEnded, m_runRecorder, &RunRecorder::noticeEntryEnded, Qt::QueuedConnection);
    connect(engine, &Exec::newPrompt, m_runRecorder, &RunRecorder::noticePrompt, Qt::QueuedConnection);
    connect(engine, &Exec::finished, m_runRecorder, &RunRecorder::noticeFinished, Qt::QueuedConnection);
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
    m_recovery = new RecoveryKeeper(RecoveryKeeper::defaultFolder(), [this] { return schedule(); }, this);
    bool isNumber = false;
    const int delay = config.value(QStringLiteral("RECOVERY_SAVE_DELAY_MS"),
                                   QString::number(RecoveryKeeper::DefaultSaveDelayMs))
                          .toInt(&isNumber);
    if (isNumber && delay >= 0)
        m_recovery->setSaveDelayMs(delay);
    connect(this, &Body::scheduleChanged, m_recovery, &RecoveryKeeper::noticeListChange);
    connect(m_recovery, &RecoveryKeeper::saveFailed, this, [this](const QString &file, const QString &why) {
        log(tr("The schedule could not be saved for recovery [%1]: %2").arg(QDir::toNativeSeparators(file), why),
            ProblemColor);
    });
    m_recovery->noticeListChange(); // a schedule loaded at start

    if (AutoRun::optionsFrom(config).help)
        return; // prints the options and ends: nothing to offer
    m_recoveryOffers = m_recovery->claimAbandoned();
    if (m_recoveryOffers.isEmpty())
        return;
    if (m_autoRun && m_autoRun->isActive()) {
        // An unattended run must not wait for an answer: the files stay for a later start.
        for (const QString &file : m_recoveryOffers) {
            log(tr("A schedule left by a session that did not end cleanly is kept for a later start: [%1]")
                    .arg(QDir::toNativeSeparators(file)));
            m_recovery->keep(file);
        }
        m_recoveryOffers.clear();
        return;
    }
    QTimer::singleShot(0, this, &Body::offerNextRecovery);
}

void Body::offerNextRecovery()
{
    if (m_recoveryOffers.isEmpty())
        return;
    const QString file = m_recoveryOffers.constFirst();
    const QFileInfo info(file);
    if (!m_recoveryBox) {
        m_recoveryBox = new QMessageBox(QMessageBox::Question, tr("Vimbrel / Schedule Recovery"), QString(),
                                        QMessageBox::NoButton, this);
        m_recoveryBox->setWindowModality(Qt::WindowModal);
    }
    QMessageBox *box = m_recoveryBox;
    for (QAbstractButton *b : box->buttons()) {
        box->removeButton(b);
        b->deleteLater();
    }
    QPushButton *restore = box->addButton(tr("Restore"), QMessageBox::AcceptRole);
    QPushButton *discard = box->addButton(tr("Discard"), QMessageBox::DestructiveRole);
    QPushButton *later = box->addButton(tr("Decide later"), QMessageBox::RejectRole);
    restore->setObjectName(QStringLiteral("RecoveryRestore"));
    discard->setObjectName(QStringLiteral("RecoveryDiscard"));
    later->setObjectName(QStringLiteral("RecoveryLater"));
    box->setDefaultButton(restore);
    box->setEscapeButton(later);
    box->setText(tr("Vimbrel did not end cleanly last time. The schedule it had, saved at %1, can be restored "
                    "below the current schedule.")
                     .arg(QLocale().toString(info.lastModified(), QLocale::ShortFormat)));
    box->setInformativeText(QDir::toNativeSeparators(file));
    box->disconnect(this);
    connect(box, &QMessageBox::buttonClicked, this, [this, file, restore, discard](QAbstractButton *b) {
        answerRecovery(file, b == restore ? Restore : b == discard ? Discard : Later);
    });
    box->open();
}

void Body::answerRecovery(const QString &file, int answer)
{
    m_recoveryOffers.removeAll(file);
    if (answer == Restore) {
        QList<ScheduleEdit *> restored;
        QString why;
        if (!m_list->readEntries(file, restored, &why)) {
            qDeleteAll(restored);
            m_list->reportFileProblem(tr("The schedule could not be restored"), file, why);
            m_recovery->keep(file);
        } else {
            m_list->appendEntries(restored);
            for (ScheduleEdit *entry : restored)
                entry->validate();
            // Ours holds the restored entries before the old file goes.
            if (m_recovery->saveNow())
                m_recovery->discard(file);
            else
                m_recovery->keep(file);
            log(tr("Schedule restored from [%1]: %n entries.", nullptr, int(restored.size()))
                    .arg(QDir::toNativeSeparators(file)));
        }
    } else if (answer == Discard) {
        m_recovery->discard(file);
        log(tr("The schedule left by an earlier session was discarded: [%1]").arg(QDir::toNativeSeparators(file)));
    } else {
        m_recovery->keep(file);
    }
    QTimer::singleShot(0, this, &Body::offerNextRecovery);
}
