#pragma once
// One pending operator request in the prompt window: a message and an OK button.
#include <QFrame>
#include <QString>
#include <memory>

#include "exec/prompttype.h"

namespace Ui
{
class Prompt;
}

class Prompt : public QFrame
{
    Q_OBJECT
public:
    Prompt(const QString &msg, PromptType pType, QWidget *parent = nullptr);
    ~Prompt() override;

    PromptType type() const { return m_type; }
    QString message() const;
    // Presses OK as the operator would.
    void confirm();

signals:
    void ok();

private:
    std::unique_ptr<Ui::Prompt> ui;
    PromptType m_type;
};
