#pragma once
// The prompt window: collects the operator requests of a run, one below the other in
// arrival order. OK on one removes it and hands its type back; the window hides at zero.
// It takes the height its prompts need, word-wrapped, and scrolls beyond the screen's.
#include <QFrame>
#include <QList>
#include <QString>
#include <memory>

#include "exec/prompttype.h"

class Prompt;
namespace Ui
{
class Prompter;
}

class Prompter : public QFrame
{
    Q_OBJECT
public:
    explicit Prompter(QWidget *parent = nullptr);
    ~Prompter() override;

    // The pending prompts, oldest first.
    QList<Prompt *> prompts() const { return m_prompts; }
    int pendingCount() const { return m_prompts.size(); }

public slots:
    void addPrompt(QString msg, PromptType pType);
    // Removes every pending prompt without confirming it.
    void withdrawAll();
    void askStat();

    // Shows the window in front of the others and asks for the operator's attention.
    void bringUp();

signals:
    void ok(PromptType pType);
    // A new prompt is pending (one identical to a pending one is not added again).
    void promptAdded(QString msg, PromptType pType);
    void changedMsgs();
    void stat(int count);

private slots:
    void noticedOk();
    void checkMsgs();
    void fitToPrompts();

private:
    std::unique_ptr<Ui::Prompter> ui;
    QList<Prompt *> m_prompts;
    int m_nextRow = 0;
};
