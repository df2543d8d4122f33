// The probe of the server: a server process that hangs keeps its connection open and says
// nothing, which looks like a long measurement. After a silence a harmless command goes to the
// server, and a connection on which nothing at all comes back in time is taken as lost.
#include "msgclient/tarvo.h"

#include <QTcpSocket>
#include <QTimer>

namespace
{
const QColor ProblemColor(255, 0, 0);
}

void Tarvo::setProbe(int idleMs, int deadlineMs, const QString &command)
{
    m_probeIdleTimer->setInterval(std::max(idleMs, 0));
    m_probeDeadlineTimer->setInterval(std::max(deadlineMs, 1));
    m_probeCommand = command;
    if (isConnected())
        startProbing();
    else
        stopProbing();
}

int Tarvo::probeIdleMs() const
{
    return m_probeIdleTimer->interval();
}

int Tarvo::probeDeadlineMs() const
{
    return m_probeDeadlineTimer->interval();
}

void Tarvo::startProbing()
{
    m_probeDeadlineTimer->stop();
    if (m_probeIdleTimer->interval() > 0 && !m_probeCommand.isEmpty())
        m_probeIdleTimer->start();
    else
        m_probeIdleTimer->stop();
}

void Tarvo::stopProbing()
{
    m_probeIdleTimer->stop();
    m_probeDeadlineTimer->stop();
}

void Tarvo::noticeServerLine()
{
    // Any line shows that the server answers: the silence counts from here.
    startProbing();
}

void Tarvo::sendProbe()
{
    if (!isConnected())
        return;
    // Written directly: a probe every silence would fill the log as a sent line.
    m_socket->write(
        AMsg::encodeLine(QStringLiteral("%1>System %2").arg(nodeName(), m_probeCommand)));
    m_probeDeadlineTimer->start();
}

void Tarvo::probeUnanswered()
{
    if (!isConnected())
        return;
    emit log(tr("Tarvo at [%1:%2] is not answering: nothing came back within %3 s of a probe "
                "after %4 s of silence. The connection is taken as lost.")
                 .arg(host(), portText())
                 .arg(m_probeDeadlineTimer->interval() / 1000.0)
                 .arg(m_probeIdleTimer->interval() / 1000.0),
             ProblemColor);
    emit tarvoNotAnswering();
    m_refusing = true; // nothing more is read from it
    m_socket->abort(); // reports the disconnection: the run holds and the client connects again
}
