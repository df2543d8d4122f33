/*
 * Collects the bytes read from a descriptor in m_pending and emits them line by line, then ended()
 * at end of input or on a read error.
 */
#include "mainframe/stdinlines.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

StdinLines::StdinLines(QObject *parent, int fd) : QObject(parent), m_fd(fd)
{
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StdinLines::readAvailable);
}

void StdinLines::readAvailable()
{
    char buffer[1024];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (n <= 0) {
        // A descriptor at its end stays readable, so the notifier would keep firing.
        m_notifier->setEnabled(false);
        if (!m_pending.isEmpty() && !m_dropping)
            emit line(QString::fromUtf8(m_pending));
        m_pending.clear();
        emit ended();
        return;
    }
    m_pending.append(buffer, n);
    qsizetype end;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        // Decoded only as a whole line, so a character split between two reads survives.
        const QByteArray text = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (!m_dropping)
            emit line(QString::fromUtf8(text).remove(QLatin1Char('\r')));
        // The newline ends the overlong line; the next one counts again.
        m_dropping = false;
    }
    if (m_pending.size() > MaxLineLength) {
        m_pending.clear();
        m_dropping = true;
    }
}
