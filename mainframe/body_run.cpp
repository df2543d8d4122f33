// Run control of the main window: Start, Stop, Resume and the display of the running entry.
#include "mainframe/body.h"

#include <QMessageBox>
#include <QScrollBar>
#include <QSet>

#include "ui_Body.h"

#include "exec/runstate.h"
#include "execview/execctrl.h"
#include "mainframe/autorun.h"
#include "mainframe/cutbuffer.h"
#include "mainframe/entrylook.h"
#include "mainframe/measuredentrylock.h"
#include "mainframe/runlooks.h"
#include "mainframe/runplanview.h"
#include "mainframe/runprogress.h"
#include "mainframe/schedulelist.h"
#include "mainframe/startcheck.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"
#include "widgets/layoutframe.h"

namespace
{
const QString StageStyle =
    QStringLiteral("background-color: rgb(255, 255, 224); color: rgb(0, 0, 0);");
const QString HeldStageStyle =
    QStringLiteral("background-color: rgb(255, 251, 135); color: rgb(0, 0, 0);");
const QColor ProblemColor(255, 0, 0);
} // namespace

void Body::setUpRunProgress()
{
    m_runProgress = new RunProgress(this);
    Exec *engine = m_exec.get();
    // Queued from the engine in the order it emits: the run's list, then each entry's start;
    // each end as the published state tells it.
    connect(engine, &Exec::runStarted, m_runProgress, &RunProgress::noticeRunStarted,
            Qt::QueuedConnection);
    connect(m_runState, &RunStatePublisher::changed, m_runProgress, &RunProgress::noticeRunState);
    // Looks and the lock belong to the entry: a form built later takes them on. The looks follow
    // the published state; the run's list is the one the engine started.
    ScheduleList *list = m_list.get();
    m_runLooks = new RunLooks([this](qsizetype step) { return m_runProgress->entryAt(step); },
                              [list](QObject *entry) -> QWidget * {
                                  auto *e = qobject_cast<ScheduleEntry *>(entry);
                                  return e ? list->builtForm(e) : nullptr;
                              },
                              this);
    connect(m_runState, &RunStatePublisher::changed, m_runLooks, &RunLooks::follow);
    connect(list, &ScheduleList::formBuilt, this, &Body::showRunLook);
    connect(m_runProgress, &RunProgress::currentChanged, this, &Body::showCurrentEntry);
    auto *lock = new MeasuredEntryLock(
        [list](QObject *entry) -> QWidget * {
            auto *e = qobject_cast<ScheduleEntry *>(entry);
            return e ? list->builtForm(e) : nullptr;
        },
        this);
    connect(m_runProgress, &RunProgress::currentChanged, lock, &MeasuredEntryLock::follow);
    connect(this, &Body::scheduleChanged, this, [this] {
        showCurrentNumber();
        recheckRefusedStart(); // an entry with errors may have been cut
    });
}

bool Body::validateForStart()
{
    // The last run's looks stay until the engine starts the new one: a refused Start leaves
    // what it measured on show, and Resume can still go on with it.
    // Every entry is validated, so that the refusal names each one with errors.
    m_refusedStart.clear();
    const QList<StartCheck::Fault> faults = StartCheck::faults(schedule(), true);
    m_refusedStart = faults.isEmpty() ? QString() : StartCheck::refusal(faults);
    // The operator is taken to the first entry the refusal names.
    if (!faults.isEmpty())
        m_list->showEntry(faults.first().number - 1);
    return faults.isEmpty();
}

void Body::startMeas()
{
    if (m_runProgress->isRunning()) {
        // Stopping or re-colouring a measurement in progress is not what Start is for.
        tellOperator(tr("A run is going on: Start is ignored. Stop the run first."));
        return;
    }
    if (startWaitsForLoad())
        return;
    if (!validateForStart()) {
        log(tr("Start refused: %1").arg(m_refusedStart), ProblemColor);
        emit setErrStartingXAFSMeas(true, m_refusedStart);
        emit startRefused(m_refusedStart);
        return;
    }
    if (!passStartGates())
        return;
    m_startAwaited = true;
    emit startExec(schedule());
}

void Body::noticedErrMsg(const QString &msg)
{
    // The engine refuses a Start by putting up its message before the run's first entry.
    if (!m_startAwaited || msg.isEmpty() || !m_runState->state().lamp(RunLamp::ErrStartingXafsMeas))
        return;
    m_startAwaited = false;
    log(tr("Start refused: %1").arg(msg), ProblemColor);
    emit startRefused(msg);
}

void Body::recheckRefusedStart()
{
    if (m_refusedStart.isEmpty() || !StartCheck::faults(schedule(), false).isEmpty())
        return;
    // The message goes once no entry has errors, unless the engine has put up one of its own.
    if (m_runState->state().errorMessage == m_refusedStart) {
        emit setErrStartingXAFSMeas(false, QString());
        log(tr("The invalid values of the schedule are fixed: Start can run it."));
    }
    m_refusedStart.clear();
}

void Body::tellOperator(const QString &msg)
{
    log(msg, ProblemColor);
    // Not modal: the run goes on while the operator reads it.
    if (!m_runNoticeBox) {
        m_runNoticeBox = new QMessageBox(QMessageBox::Information, tr("Vimbrel / Run"), QString(),
                                         QMessageBox::Ok, this);
        m_runNoticeBox->setObjectName(QStringLiteral("RunNotice"));
        m_runNoticeBox->setModal(false);
    }
    m_runNoticeBox->setText(msg);
    m_runNoticeBox->show();
}

void Body::stopMeas()
{
    emit stopExec(true);
}

bool Body::scheduleWasReplaced() const
{
    const QList<QObject *> run = m_runProgress->runEntries();
    if (run.isEmpty())
        return false;
    const QSet<const QObject *> inSchedule(schedule().cbegin(), schedule().cend());
    for (QObject *o : run) {
        if (o && inSchedule.contains(o))
            return false;
    }
    return true;
}

void Body::resumeMeas()
{
    if (!m_runProgress->isRunning() && scheduleWasReplaced()) {
        // The stopped run's entries are all in the cut buffer now: going on would measure them.
        tellOperator(tr(
            "Resume refused: the schedule was replaced since the run stopped, and its entries are "
            "only in the cut buffer now. Start runs the new schedule."));
        return;
    }
    Exec::ResumeMode mode = Exec::ResumeFromHere;
    if (ui->ResumeFromHere->isChecked())
        mode = Exec::ResumeFromHere;
    else if (ui->ResumeFromInit->isChecked())
        mode = Exec::ResumeFromInit;
    else if (ui->ResumeFromNext->isChecked())
        mode = Exec::ResumeFromNext;
    emit resumeExec(mode);
}

void Body::noticedExecuting(int idx)
{
    m_startAwaited = false;
    // The step counts the run's own list, which edits during the run do not change.
    m_runProgress->noticeExecuting(idx);
    if (m_autoRun)
        m_autoRun->noticeRunStarted();
}

void Body::noticedExecFinished(bool ok)
{
    m_startAwaited = false;
    m_runProgress->noticeFinished(ok);
    showCurrentNumber(); // "-", whatever was typed into the field
    // Entries the run held in the cut buffer may go once nothing can resume them.
    m_list->cutBuffer()->keepToBounds();
    if (m_autoRun)
        m_autoRun->noticeRunFinished(ok);
}

void Body::showCurrentNumber()
{
    QObject *current = m_runProgress ? m_runProgress->current() : nullptr;
    QString text = QStringLiteral("-");
    if (current) {
        const qsizetype row = schedule().indexOf(qobject_cast<ScheduleEntry *>(current));
        text = row >= 0 ? QString::number(row + 1)
                        : tr("cut", "the entry being measured is in the cut buffer");
    }
    if (ui->CurrentNo->text() != text)
        ui->CurrentNo->setText(text);
}

void Body::showCurrentEntry(QObject *entry)
{
    showCurrentNumber();
    if (auto *shown = qobject_cast<ScheduleEntry *>(entry))
        m_list->showEntry(shown);
}

void Body::showRunLook(ScheduleEntry *entry, ScheduleEdit *form)
{
    const EntryRunLook look = m_runLooks->lookOf(m_runProgress->stepOf(entry));
    if (look.state != RunProgress::EntryState::NotRun)
        EntryLook::apply(form, look.state, look.message, look.note);
}

void Body::noticedCurrentExecStage(const QString &stage)
{
    ui->StageName->setText(stage);
    ui->StageName->setCursorPosition(0); // a long text shows its start
}

void Body::noticedRunHeld(const QString &why)
{
    // The stage field turns yellow while the run waits for the server or the target.
    ui->StageName->setStyleSheet(why.isEmpty() ? StageStyle : HeldStageStyle);
    // A server that went silent is held for as one away; the window says which it was.
    const QString shown = why.isEmpty() || !m_serverNotAnswering
                              ? why
                              : tr("%1 (the server stopped answering)").arg(why);
    ui->StageName->setToolTip(shown);
    if (m_runPlanView)
        m_runPlanView->setHeld(shown);
}
