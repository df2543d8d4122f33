#include "text/wholelines.h"

bool WholeLines::appendWhole(QFile &file, const QByteArray &bytes, QString *error)
{
    const qint64 before = file.size();
    const qint64 written = file.write(bytes);
    if (written == bytes.size() && file.flush())
        return true;
    // A write that took only part of the line sets no error: the rest says why ("No space left").
    if (written >= 0 && written < bytes.size() && file.error() == QFileDevice::NoError)
        file.write(bytes.mid(written));
    if (error)
        *error = file.errorString();
    // Part of the line may have reached the disk: it would be glued to the next one.
    if (file.size() != before)
        file.resize(before);
    return false;
}

void WholeLines::hold(const QByteArray &line)
{
    if (m_maxHeld > 0 && m_held.size() >= m_maxHeld) {
        m_held.removeFirst();
        ++m_lost;
    }
    m_held.append(line);
}

bool WholeLines::writeHeld(QFile &file, QString *error, QByteArray (*lostNote)(qsizetype lost))
{
    if (m_lost > 0 && lostNote) {
        if (!appendWhole(file, lostNote(m_lost), error))
            return false;
        m_lost = 0;
    }
    while (!m_held.isEmpty()) {
        if (!appendWhole(file, m_held.constFirst(), error))
            return false;
        m_held.removeFirst();
    }
    return true;
}

void WholeLines::clear()
{
    m_held.clear();
    m_lost = 0;
}
