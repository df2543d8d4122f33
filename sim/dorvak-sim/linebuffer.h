#pragma once
// Splits a byte stream into lines of bounded length. A line longer than the bound
// is dropped whole (up to its line end) and reported as such, so a peer that never
// sends "\n" cannot make the buffer grow without end.
#include <QByteArray>

class LineBuffer
{
public:
    explicit LineBuffer(qsizetype maxLine = 64 * 1024) : maxLine_(maxLine) {}

    void append(const QByteArray &bytes);
    enum Result { None, Line, TooLong };
    // Takes the next complete line (without "\r\n"/"\n") or the report of a dropped one;
    // for TooLong, `line` holds the number of bytes dropped as text.
    Result take(QByteArray &line);
    void clear();

private:
    qsizetype maxLine_;
    QByteArray buffer_;
    bool dropping_ = false;
    qsizetype dropped_ = 0;
};
