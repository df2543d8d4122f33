/*
 * Collects received bytes in one buffer and hands them out line by line. The caller appends a
 * packet and then calls takeLine() until it returns false. Bytes before m_readPos are already
 * handed out, and those up to m_scanPos are known to hold no line end.
 */
#include "msgclient/lineassembler.h"

#include <cstring>

LineAssembler::LineAssembler(qsizetype maxLineLength) : m_maxLineLength(maxLineLength) {}

void LineAssembler::append(const char *data, qsizetype size)
{
    if (m_overflowed || size <= 0)
        return;
    // Drop what was handed out before growing, so the buffer holds at most one partial line
    // plus the new data.
    if (m_readPos > 0 && (m_readPos >= m_buffer.size() / 2 || m_readPos == m_buffer.size())) {
        m_buffer.remove(0, m_readPos);
        // m_scanPos is never below m_readPos, so it cannot become negative.
        m_scanPos -= m_readPos;
        m_readPos = 0;
    }
    m_buffer.append(data, size);
}

bool LineAssembler::takeLine(QByteArray &line)
{
    if (m_overflowed)
        return false;
    const qsizetype end = m_buffer.size();
    const char *base = m_buffer.constData();
    const void *nl =
        m_scanPos < end ? std::memchr(base + m_scanPos, '\n', size_t(end - m_scanPos)) : nullptr;
    if (!nl) {
        // The next call searches only new bytes, so a long line arriving in pieces is not scanned
        // again.
        m_scanPos = end;
        if (end - m_readPos > m_maxLineLength) {
            m_overflowed = true;
            m_buffer.clear();
            m_readPos = m_scanPos = 0;
        }
        return false;
    }
    const qsizetype stop = static_cast<const char *>(nl) - base + 1;
    // The line end does not count: with a limit of 5, "hello\n" still passes.
    if (stop - 1 - m_readPos > m_maxLineLength) {
        m_overflowed = true;
        m_buffer.clear();
        m_readPos = m_scanPos = 0;
        return false;
    }
    line = m_buffer.mid(m_readPos, stop - m_readPos);
    m_readPos = m_scanPos = stop;
    if (m_readPos == end) {
        m_buffer.resize(0); // keeps the capacity for the next packet
        m_readPos = m_scanPos = 0;
    }
    return true;
}

void LineAssembler::clear()
{
    m_buffer.clear();
    m_readPos = m_scanPos = 0;
    m_overflowed = false;
}
