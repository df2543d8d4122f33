#pragma once
// The node's half of the server's key check: the key file holds one key per line and
// the server's challenge picks one of them.
#include <QString>
#include <QStringList>

// Reads the keys (each line with its white space folded; an empty line is an empty key).
// Returns false when the file cannot be read.
bool readKeys(const QString &path, QStringList &keys);
// Position of the key that answers `challenge` (a decimal integer, 0 when it is not one),
// always inside 0..count-1: a negative challenge takes the non-negative remainder.
int keyIndex(const QString &challenge, int count);
