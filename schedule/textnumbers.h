#pragma once
// Numbers of field texts. Block sets and their checks read the same few position, count and
// step texts again and again: what the texts read last give is kept, per thread.
#include <QString>

// text.toDouble(ok).
double textNumber(const QString &text, bool *ok);
// The text as a decimal integer above 0 (blanks around it aside); 0 otherwise.
int textPointCount(const QString &text);

// A block definition's position text ("R-300", "r40", "R", "8700"): whether it is relative to
// the edge, and its number after the "R" (0 when that is not a finite number).
struct DefinitionText {
    bool relative = false;
    double number = 0;
};
DefinitionText definitionTextOf(const QString &text);
