#include "exec/prompter.h"

#include <QGridLayout>

#include "exec/prompt.h"
#include "ui_Prompter.h"

Prompter::Prompter(QWidget *parent)
    : QFrame(parent), ui(std::make_unique<Ui::Prompter>())
{
    ui->setupUi(this);
    connect(this, &Prompter::changedMsgs, this, &Prompter::checkMsgs);
}

Prompter::~Prompter() = default;

void Prompter::addPrompt(QString msg, PromptType pType)
{
    auto *p = new Prompt(msg, pType, this);
    m_prompts.append(p);
    // Rows only grow, so a new prompt always lands below every one still pending.
    ui->PrompterLayout->addWidget(p, m_nextRow++, 0);
    connect(p, &Prompt::ok, this, &Prompter::noticedOk);
    show();
    emit changedMsgs();
}

void Prompter::askStat()
{
    emit stat(m_prompts.size());
}

void Prompter::noticedOk()
{
    auto *p = qobject_cast<Prompt *>(sender());
    if (p && m_prompts.removeOne(p)) {
        // Out of sight and deaf at once: a second click before the deferred delete does nothing.
        disconnect(p, &Prompt::ok, this, &Prompter::noticedOk);
        ui->PrompterLayout->removeWidget(p);
        p->hide();
        emit ok(p->type());
        p->deleteLater();
    }
    if (m_prompts.isEmpty())
        m_nextRow = 0;
    emit changedMsgs();
}

void Prompter::checkMsgs()
{
    if (m_prompts.isEmpty())
        hide();
    emit stat(m_prompts.size());
    resize(0, 0);
}
