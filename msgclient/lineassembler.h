#pragma once
// Joins received bytes into complete lines: a line split across packets is joined, many
// lines in one packet come out one by one. A line longer than the limit (with or without
// its end) marks the stream as overflowed, so a peer cannot make us buffer without end.
#include <QByteArray>

class LineAssembler
{
public:
    static constexpr qsizetype DefaultMaxLineLength = 1024 * 1024;

    explicit LineAssembler(qsizetype maxLineLength = DefaultMaxLineLength);

    void append(const char *data, qsizetype size);
    void append(const QByteArray &data) { append(data.constData(), data.size()); }

    // Takes the next complete line, "\n" included. False when no complete line is held,
    // or once the stream has overflowed (nothing more comes out until clear()).
    bool takeLine(QByteArray &line);

    bool overflowed() const { return m_overflowed; }
    qsizetype maxLineLength() const { return m_maxLineLength; }
    // Bytes held that are not yet handed out.
    qsizetype pendingSize() const { return m_buffer.size() - m_readPos; }
    void clear();

private:
    QByteArray m_buffer;
    qsizetype m_readPos = 0;
    qsizetype m_scanPos = 0; // no "\n" in [m_readPos, m_scanPos)
    qsizetype m_maxLineLength;
    bool m_overflowed = false;
};
