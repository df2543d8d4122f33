// Run control of the main window: Start, Stop, Resume and the display of the running entry.
#include "mainframe/body.h"

#include <QScrollBar>

#include "ui_Body.h"

#include "mainframe/autorun.h"
#include "schedule/scheduleedit.h"

namespace {
const QString RunningStyle = QStringLiteral("background-color: rgb(211, 255, 241);");
const QString EndedWellStyle = QStringLiteral("background-color: rgb(176, 192, 192);");
const QString EndedBadlyStyle = QStringLiteral("background-color: rgb(255, 192, 192);");
constexpr int ScrollMargin = 50;
} // namespace

bool Body::validateForStart()
{
    for (ScheduleEdit *entry : ss)
        entry->setStyleSheet(QString());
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
        // Validation stopped at the first entry with errors: say which, for a run nobody watches.
        for (qsizetype i = 0; i < ss.size(); ++i) {
            if (ss[i]->hasErrors()) {
                const QString errors = ss[i]->errors().join(QLatin1Char(' '));
                log(tr("Entry %1: %2").arg(i + 1).arg(errors), Qt::red);
                break;
            }
        }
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
    ui->CurrentNo->setText(QString::number(idx + 1));
    for (qsizetype i = 0; i < ss.size(); ++i)
        ss[i]->setStyleSheet(i == idx ? RunningStyle : QString());
    if (idx >= 0 && idx < ss.size()) {
        // A row is wider than the window: scrolling sideways to its middle would hide its
        // number, holder and sample, so only the vertical position follows the run.
        QScrollBar *sideways = ui->MainScroll->horizontalScrollBar();
        const int keep = sideways->value();
        ui->MainScroll->ensureWidgetVisible(ss[idx], ScrollMargin, ScrollMargin);
        sideways->setValue(keep);
    }
    if (m_autoRun)
        m_autoRun->noticeRunStarted();
}

void Body::noticedExecFinished(bool ok)
{
    bool isNumber = false;
    int n = ui->CurrentNo->text().toInt(&isNumber);
    if (!isNumber)
        n = 0;
    if (n >= 1 && n <= ss.size())
        ss[n - 1]->setStyleSheet(ok ? EndedWellStyle : EndedBadlyStyle);
    ui->CurrentNo->setText(QStringLiteral("-"));
    if (m_autoRun)
        m_autoRun->noticeRunFinished(ok);
}

void Body::noticedCurrentExecStage(const QString &stage) { ui->StageName->setText(stage); }
