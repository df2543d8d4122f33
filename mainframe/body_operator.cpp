// The log's record of what the operator did: each press of a run control, a confirmed prompt
// and the schedule's file and clear buttons, in words. Only the operator's own presses are
// logged (clicked, not toggled: the engine's answers set the buttons too).
#include "mainframe/body.h"

#include "ui_Body.h"

#include "execview/execctrl.h"
#include "execview/prompter.h"
#include "mainframe/autorun.h"
#include "mainframe/runrecorder.h"
#include "schedule/scheduleentry.h"

#include <QCheckBox>
#include <QPushButton>

void Body::setUpOperatorLog()
{
    connect(ui->Go, &QPushButton::clicked, this, [this] {
        int checked = 0;
        for (const ScheduleEntry *e : schedule())
            checked += e && e->exec() ? 1 : 0;
        log(tr("Operator: Start pressed (%n entries checked).", nullptr, checked));
    });
    connect(ui->Stop, &QPushButton::clicked, this, [this] { log(tr("Operator: Stop pressed.")); });
    connect(ui->StopAfter, &QPushButton::clicked, this, [this](bool on) {
        log(on ? tr("Operator: Stop after this entry on.")
               : tr("Operator: Stop after this entry off."));
    });
    connect(ui->GoOnAfterError, &QCheckBox::clicked, this, [this](bool on) {
        log(on ? tr("Operator: Go on after an error on.")
               : tr("Operator: Go on after an error off."));
    });
    connect(ui->Resume, &QPushButton::clicked, this, [this] {
        QString from = tr("from where this entry stopped");
        if (ui->ResumeFromInit->isChecked())
            from = tr("from the beginning of this entry");
        else if (ui->ResumeFromNext->isChecked())
            from = tr("from the next entry");
        log(tr("Operator: Resume pressed (%1).").arg(from));
    });
    connect(ui->Clear, &QPushButton::clicked, this,
            [this] { log(tr("Operator: Clear pressed.")); });
    connect(ui->LoadSchedule, &QPushButton::clicked, this,
            [this] { log(tr("Operator: Load pressed.")); });
    connect(ui->SaveSchedule, &QPushButton::clicked, this,
            [this] { log(tr("Operator: Save pressed.")); });
    connect(m_execCtrl, &ExecCtrl::releaseConfirmed, this,
            [this] { log(tr("Operator: Release Hold confirmed.")); });
    // An unattended run confirms its prompts itself; its own lines say so.
    connect(m_prompter.get(), &Prompter::ok, this, [this](PromptType type) {
        const QString what = RunRecorder::promptWhat(type);
        log(m_autoRun && m_autoRun->isActive() ? tr("Autorun: prompt confirmed (%1).").arg(what)
                                               : tr("Operator: prompt confirmed (%1).").arg(what));
    });
}
