/*
 * Reads a position text by taking off a leading R and parsing the rest as a number; "R" and "R+"
 * return before the parse with the number left at 0.
 */
#include "schedule/positiontext.h"

#include <cmath>

#include "schedule/textnumbers.h"

PositionText readPositionText(const QString &text)
{
    const QString t = text.trimmed();
    PositionText read;
    read.relative = !t.isEmpty() && t.at(0).toUpper() == QLatin1Char('R');
    // The sign stays with the number: "r-40" leaves "-40".
    const QString number = read.relative ? t.mid(1) : t;
    if (read.relative && (number.isEmpty() || number == QLatin1String("+"))) {
        read.valid = true;
        return read;
    }
    bool ok = false;
    const double value = textNumber(number, &ok);
    read.valid = ok && std::isfinite(value);
    read.number = read.valid ? value : 0.0;
    return read;
}
