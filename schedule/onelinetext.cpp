/*
 * Line breaks are rewritten rather than refused, so validation accepts every text.
 */
#include "schedule/onelinetext.h"

QValidator::State OneLineValidator::validate(QString &input, int &pos) const
{
    const qsizetype before = input.size();
    input = oneLineText(input);
    // A "\r\n" shortens the text by one: a cursor at 4 in "a\r\nb" moves to 3.
    pos = int(qBound<qsizetype>(0, pos - (before - input.size()), input.size()));
    return Acceptable;
}

void keepOnOneLine(std::initializer_list<QLineEdit *> fields)
{
    for (QLineEdit *field : fields) {
        if (field && !field->validator())
            field->setValidator(new OneLineValidator(field));
    }
}
