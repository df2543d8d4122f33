// Closing the main window during a run (the question and the stop are the close guard's).
#include "mainframe/body.h"

#include <QAbstractSocket>

#include "mainframe/autorun.h"
#include "mainframe/closeguard.h"
#include "msgclient/tarvo.h"

void Body::setUpCloseGuard()
{
    const bool unattended = m_autoRun && m_autoRun->isActive();
    Tarvo *client = tarvo();
    m_closeGuard = new CloseGuard(
        this, unattended, [this] { emit stopExec(true); },
        [client] {
            // The client writes each line at once; what the system still holds goes out now.
            if (auto *socket = client->findChild<QAbstractSocket *>()) {
                socket->flush();
                if (socket->bytesToWrite() > 0)
                    socket->waitForBytesWritten(1000);
            }
        },
        this);
    Exec *engine = m_exec.get();
    connect(engine, &Exec::runStarted, m_closeGuard, &CloseGuard::noticeRunGoing,
            Qt::QueuedConnection);
    connect(engine, &Exec::executing, m_closeGuard, &CloseGuard::noticeRunGoing,
            Qt::QueuedConnection);
    connect(engine, &Exec::finished, m_closeGuard, &CloseGuard::noticeRunFinished,
            Qt::QueuedConnection);
    connect(m_closeGuard, &CloseGuard::log, this,
            [this](const QString &msg, const QColor &c) { log(msg, c); });
}
