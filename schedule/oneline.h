#pragma once
// A schedule row is one line of its file, and every value goes to the target within one
// message line: line breaks in a field's text become blanks.
#include <QString>
#include <QStringList>

// The text with each line break ("\r\n", "\n", "\r", vertical tab, form feed, U+0085,
// U+2028, U+2029) replaced by one blank.
QString oneLineText(const QString &text);

// The items of a line separated by white space, as text.simplified().split() at "\\s+" gives
// them (one empty item for a blank line).
QStringList blankSeparatedItems(const QString &text);
