// The main window's side of the prompt window: while any prompt waits, a button in the
// control row says how many and brings the prompt window back (it may have been closed); the
// prompt window comes up beside the control row.
#include "mainframe/body.h"

#include "ui_Body.h"

#include "execview/prompter.h"
#include "mainframe/promptplacement.h"

void Body::setUpPromptNotice()
{
    Prompter *prompter = m_prompter.get();
    ui->PromptsWaiting->hide();
    connect(prompter, &Prompter::stat, this, &Body::showPendingPrompts);
    connect(ui->PromptsWaiting, &QPushButton::clicked, prompter, &Prompter::bringUp);
    new PromptPlacement(prompter, this, ui->ControlRow);
}

void Body::showPendingPrompts(int count)
{
    ui->PromptsWaiting->setText(tr("%n operator action(s) waiting", nullptr, count));
    ui->PromptsWaiting->setVisible(count > 0);
}
