#pragma once
// Numbers of field texts. Block sets and their checks read the same few position, count and
// step texts again and again: what the texts read last give is kept, per thread.
#include <QString>

// text.toDouble(ok).
double textNumber(const QString &text, bool *ok);
// The text as a decimal integer above 0 (blanks around it aside); 0 otherwise.
int textPointCount(const QString &text);
