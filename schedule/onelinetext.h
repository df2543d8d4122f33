#pragma once
// Line-edit fields of a schedule entry hold one line of text (see schedule/oneline.h).
#include <QLineEdit>
#include <QString>
#include <QValidator>

#include <initializer_list>

#include "schedule/oneline.h"

// Applied to typed, pasted and set texts alike.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// Gives each field a OneLineValidator, unless it has a validator already.
void keepOnOneLine(std::initializer_list<QLineEdit *> fields);
