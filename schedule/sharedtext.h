#pragma once
// Entries hold the same short texts over and over ("Cu", "R-300", "40", "1,1,1,1"): a text
// stored in an entry is given as a copy of the equal text stored last, so that they share one
// block of memory.
#include <QString>

// The text, or an equal one kept from before (per thread, the last few hundred short texts).
QString sharedText(const QString &text);
