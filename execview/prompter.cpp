#include "execview/prompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "execview/prompt.h"
#include "ui_Prompter.h"

Prompter::Prompter(QWidget *parent) : QFrame(parent), ui(std::make_unique<Ui::Prompter>())
{
    ui->setupUi(this);
    connect(this, &Prompter::changedMsgs, this, &Prompter::checkMsgs);
}

Prompter::~Prompter() = default;

void Prompter::addPrompt(QString msg, PromptType pType)
{
    // Stop and Resume raise the entry's prompts again: one still pending is the same request.
    for (const Prompt *pending : std::as_const(m_prompts)) {
        if (pending->type() == pType && pending->message() == msg) {
            bringUp();
            return;
        }
    }
    auto *p = new Prompt(msg, pType, this);
    m_prompts.append(p);
    // Rows only grow, so a new prompt always lands below every one still pending.
    ui->PrompterLayout->addWidget(p, m_nextRow++, 0);
    connect(p, &Prompt::ok, this, &Prompter::noticedOk);
    bringUp();
    emit promptAdded(msg, pType);
    emit changedMsgs();
}

void Prompter::withdrawAll()
{
    if (m_prompts.isEmpty())
        return;
    for (Prompt *p : std::as_const(m_prompts)) {
        disconnect(p, &Prompt::ok, this, &Prompter::noticedOk);
        ui->PrompterLayout->removeWidget(p);
        p->hide();
        p->deleteLater();
    }
    m_prompts.clear();
    m_nextRow = 0;
    emit changedMsgs();
}

void Prompter::bringUp()
{
    show();
    raise();
    activateWindow();
    QApplication::alert(this);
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
    fitToPrompts();
    // Once the new rows are laid out, their wrapped heights are known for sure.
    QTimer::singleShot(0, this, &Prompter::fitToPrompts);
}

void Prompter::fitToPrompts()
{
    if (m_prompts.isEmpty())
        return;
    layout()->activate();
    QWidget *list = ui->PromptList;
    const int listWidth = ui->PromptScroll->viewport()->width();
    const int needed = list->layout()->totalHeightForWidth(listWidth);
    const QMargins m = layout()->contentsMargins();
    int height = needed + m.top() + m.bottom() + 2 * ui->PromptScroll->frameWidth();
    // Beyond the screen the list scrolls; every prompt still shows whole.
    if (const QScreen *screen = this->screen())
        height = std::min(height, screen->availableGeometry().height() * 4 / 5);
    if (height != this->height())
        resize(width(), height);
}
