#pragma once
// A schedule row is one line of its file, and every value goes to the target within one
// message line: line breaks in a field's text become blanks.
#include <QLineEdit>
#include <QString>
#include <QValidator>

#include <initializer_list>

// The text with each line break ("\r\n", "\n", "\r", vertical tab, form feed, U+0085,
// U+2028, U+2029) replaced by one blank.
QString oneLineText(const QString &text);

// Applied to typed, pasted and set texts alike.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// Gives each field a OneLineValidator, unless it has a validator already.
void keepOnOneLine(std::initializer_list<QLineEdit *> fields);
