#pragma once
// The one reading of a block position text, wherever it comes from: typed into a node, a
// schedule row, a standard set or a block file. "R-40", "r40", "R+40", "R40", "R+" and "R"
// are relative to the edge ("R+" and "R" are the edge itself); anything else is a plain
// number. Blanks around the text do not count.
#include <QString>

struct PositionText {
    bool relative = false;
    bool valid = false; // the text names a finite number, or the edge itself
    double number = 0;  // the number after the "R", or the plain number; 0 when not valid
};

PositionText readPositionText(const QString &text);
