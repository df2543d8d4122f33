#include "execview/prompt.h"

#include "ui_Prompt.h"

Prompt::Prompt(const QString &msg, PromptType pType, QWidget *parent)
    : QFrame(parent), ui(std::make_unique<Ui::Prompt>()), m_type(pType)
{
    ui->setupUi(this);
    ui->PromptMsg->setText(msg);
    // Every prompt's button says "OK": its name says which prompt it confirms.
    ui->PromptOk->setAccessibleName(tr("OK: %1").arg(msg.simplified()));
    connect(ui->PromptOk, &QPushButton::clicked, this, &Prompt::ok);
}

Prompt::~Prompt() = default;

QString Prompt::message() const
{
    return ui->PromptMsg->text();
}

void Prompt::confirm()
{
    ui->PromptOk->click();
}
