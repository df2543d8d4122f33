// Run control of the main window: Start, Stop, Resume and the display of the running entry.
#include "mainframe/body.h"

#include <QScrollBar>

#include "ui_Body.h"

#include "mainframe/autorun.h"
#include "mainframe/entrylook.h"
#include "mainframe/runprogress.h"
#include "schedule/scheduleedit.h"
#include "widgets/layoutframe.h"

namespace {
constexpr int ScrollMargin = 50;

// Shows `entry` in `area` with margins, leaving the sideways position alone: a row is wider
// than the window, and scrolling to its middle would hide its number, holder and sample.
void scrollTo(QScrollArea *area, QWidget *entry)
{
    QScrollBar *sideways = area->horizontalScrollBar();
    const int keep = sideways->value();
    area->ensureWidgetVisible(entry, ScrollMargin, ScrollMargin);
    sideways->setValue(keep);
}
} // namespace

void Body::setUpRunProgress()
{
    m_runProgress = new RunProgress(this);
    Exec *engine = m_exec.get();
    // Queued from the engine in the order it emits: the run's list, then each entry's start and end.
    connect(engine, &Exec::runStarted, m_runProgress, &RunProgress::noticeRunStarted, Qt::QueuedConnection);
    connect(engine, &Exec::entryEnded, m_runProgress, &RunProgress::noticeEntryEnded, Qt::QueuedConnection);
    connect(m_runProgress, &RunProgress::entryStateChanged, this, [this](QObject *entry, RunProgress::EntryState s) {
        EntryLook::apply(qobject_cast<QWidget *>(entry), s, m_runProgress->message(entry));
    });
    connect(m_runProgress, &RunProgress::currentChanged, this, &Body::showCurrentEntry);
    connect(this, &Body::scheduleChanged, this, [this] { showCurrentNumber(); });
}

bool Body::validateForStart()
{
    // A new Start: the last run's states go, from every entry.
    m_runProgress->clear();
    for (ScheduleEdit *entry : ss)
        EntryLook::apply(entry, RunProgress::EntryState::NotRun);
    for (ScheduleEdit *entry : ss) {
        entry->validate();
        if (entry->hasErrors())
            return false;
    }
    return true;
}

void Body::startMeas()
{
    if (!validateForStart()) {
        const QString msg = tr("Some invalid values are in the Schedule.");
        emit setErrStartingXAFSMeas(true, msg);
        if (m_autoRun)
            m_autoRun->noticeStartRefused(msg);
        return;
    }
    emit startExec(ss);
    if (m_autoRun)
        m_autoRun->noticeStartRequested();
}

void Body::stopMeas() { emit stopExec(true); }

void Body::resumeMeas()
{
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
    // The step counts the run's own list, which edits during the run do not change.
    m_runProgress->noticeExecuting(idx);
    if (m_autoRun)
        m_autoRun->noticeRunStarted();
}

void Body::noticedExecFinished(bool ok)
{
    m_runProgress->noticeFinished(ok);
    showCurrentNumber(); // "-", whatever was typed into the field
    if (m_autoRun)
        m_autoRun->noticeRunFinished(ok);
}

void Body::showCurrentNumber()
{
    QObject *current = m_runProgress ? m_runProgress->current() : nullptr;
    QString text = QStringLiteral("-");
    if (current) {
        const qsizetype row = ss.indexOf(static_cast<ScheduleEdit *>(current));
        text = row >= 0 ? QString::number(row + 1) : tr("cut", "the entry being measured is in the cut buffer");
    }
    if (ui->CurrentNo->text() != text)
        ui->CurrentNo->setText(text);
}

void Body::showCurrentEntry(QObject *entry)
{
    showCurrentNumber();
    auto *shown = qobject_cast<ScheduleEdit *>(entry);
    if (!shown)
        return;
    if (ss.contains(shown))
        scrollTo(ui->MainScroll, shown);
    else if (m_cutBufferWindow->isAncestorOf(shown))
        scrollTo(m_cutBufferWindow->scrollArea, shown);
}

void Body::noticedCurrentExecStage(const QString &stage) { ui->StageName->setText(stage); }
