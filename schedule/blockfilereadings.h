#pragma once
// What an entry's validation reads of its block file. A block file is read at every
// validation and parsed once from those bytes; the parse is kept with its bytes, so a file
// that reads the same again gives the same problem and contents without being parsed again.
#include <QByteArray>
#include <QString>
#include <array>

#include "schedule/blockfile.h"

class BlockFileReadings
{
public:
    // As blockFileProblem() and readBlockFileContents() give them.
    QString problem(const QString &fname, bool stepScan);
    BlockFileContents contents(const QString &fname);
    // While held, a file read once is not read again for the next question about it: one
    // validation asks for the problem and the contents of the same file. Holds nest: a
    // validation inside a held stretch (an entry's start) answers from the outer reading.
    void hold(bool held);

    // The readings of this thread.
    static BlockFileReadings &ofThisThread();

private:
    struct Reading {
        QString fname;
        QByteArray bytes;
        BlockFileContents contents;
    };
    Reading *reading(const QString &fname);
    Reading *read(const QString &fname);

    std::array<Reading, 4> m_readings;
    int m_next = 0;
    int m_holds = 0;
    Reading *m_last = nullptr;
};
