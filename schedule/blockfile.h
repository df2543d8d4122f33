#pragma once
// The contents of a block-definition file (".prm"), read without an entry: what loading the
// file would give each scan type, and whether it can be read at all.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct BlockFileSet {
    int count = -1;        // from "QN" / "SN", 1 to 10; -1 when the file gives none
    QStringList positions; // as written, in the file's unit, "R" for edge-relative
    QList<int> points;     // 0 for a count that is not a decimal integer
    QStringList times;     // as written; the end node contributes one too
    bool usable = false;   // a whole block line: index, position and point count
};

struct BlockFileContents {
    bool read = false;     // false: not a plain file of block-file size, or not opened
    bool measured = false; // the first line holds "9809": a measured data file, nothing read
    int unit = -1;         // "U"; -1 when the file gives none
    BlockFileSet quick;
    BlockFileSet step;
};

// Only a plain file of block-file size is opened: opening a named pipe waits for a writer,
// and a device or a huge file would be read without end (a diagnostic line says why when
// `sayWhy` is set and the file exists).
bool isReadableBlockFile(const QString &fname, bool sayWhy);
// The bytes of a file (lines ended by LF or CR LF, UTF-8) as loading takes them: the file is
// read once and everything about it is answered from what this gives.
BlockFileContents parseBlockFile(const QByteArray &bytes);
// The whole of a file that isReadableBlockFile() lets through; false when it is not read.
bool readBlockFileBytes(const QString &fname, QByteArray *bytes, bool sayWhy);
// Called in the reading thread with the name of each block file whose bytes have just been read,
// by every reader of block files; tests count the reads with it. Empty: nothing is called.
void setBlockFileReadObserver(std::function<void(const QString &fname)> observer);
void noticeBlockFileRead(const QString &fname);
// Reads the file; `read` stays false for a file that is not read (a diagnostic line says why
// when `sayWhy` is set and the file exists).
BlockFileContents readBlockFileContents(const QString &fname, bool sayWhy = false);
// Position texts of a file in unit `unit` as definition texts in eV, "R" kept: an
// edge-relative value x is taken like a typed one, x above the edge's value in that unit.
// A text that names no energy gives "nan".
QStringList blockFilePositionsInEv(const QStringList &positions, int unit, double spacing,
                                   double edgeEV);
