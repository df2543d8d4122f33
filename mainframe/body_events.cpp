// The main window's side of the client: the initial commands, the target's answers and
// events turned into the engine's flags, and commands from other nodes.
#include "mainframe/body.h"

#include "files/textutil.h"
#include "mainframe/autorun.h"
#include "msgclient/commandtable.h"
#include "msgclient/tarvo.h"

#include <QDebug>

namespace {
// A decimal integer, 0 for an empty text or one that is not a number.
int decimalOrZero(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok ? n : 0;
}
} // namespace

void Body::sendInitCommands(const QStringList &lines)
{
    for (const QString &line : lines) {
        QString node;
        // The blanks between the node and the command are separators, not part of the command.
        const QString cmd = nextItem(line, node).trimmed();
        tarvo()->sendCmd(QString(), node, cmd);
    }
}

void Body::tarvoIsReady()
{
    tarvo()->sendCmd(QString(), QStringLiteral("System"), QStringLiteral("listnodes"));
    tarvo()->sendCmd(QString(), QStringLiteral("System"), QStringLiteral("flgon %1").arg(m_targetName));
    sendInitCommands(m_initCmdsOnTarvo);
}

void Body::targetIsReady()
{
    tarvo()->sendCmd(QString(), m_targetCh, QStringLiteral("RemoteOn"));
    sendInitCommands(m_initCmdsOnTarget);
    emit setTargetIsReady(true);
    if (m_autoRun)
        m_autoRun->noticeTargetReady();
}

void Body::anyAsk(const AMsg &msg)
{
    tarvo()->sendAns(msg, QStringLiteral("Er: Unknown Command"));
    log(QStringLiteral("**** Er: %1").arg(msg.msgName));
}

void Body::anyAns(const AMsg &msg)
{
    // Only the target counts blocks and only the server lists nodes: an answer of that name
    // from anyone else would steer the run, so it is logged and dropped.
    const bool fromTarget = msg.from == m_targetName || msg.from.startsWith(m_targetName + QLatin1Char('.'));
    const bool fromServer = msg.from == QLatin1String("System");
    switch (msg.id) {
    case IdGetBlockNum:
        if (fromTarget)
            ansGetBlockNum(msg);
        else
            log(tr("**** Ignored the answer %1 from %2").arg(msg.msgName, msg.from), Qt::red);
        break;
    case IdListNodes:
        if (fromServer)
            ansListNodes(msg);
        else
            log(tr("**** Ignored the answer %1 from %2").arg(msg.msgName, msg.from), Qt::red);
        break;
    default: break;
    }
}

void Body::anyEvent(const AMsg &msg)
{
    if (msg.from != m_targetName)
        return;
    switch (msg.id) {
    case IdConnected: evConnected(msg); break;
    case IdDisconnected: evDisconnected(msg); break;
    case IdEvChangerMoving: evChangerMoving(msg); break;
    case IdEvMovingCurTh: evMovingCurTh(msg); break;
    case IdEvStartMeas:
    case IdEvStartQMeas: evStartMeas(msg); break;
    case IdEvEndMeas:
    case IdEvEndQMeas: evEndMeas(msg); break;
    case IdEvEndDarkMeas: evEndDarkMeas(msg); break;
    case IdEvErrStartXAFSMeas: evErrStartXAFSMeas(msg); break;
    case IdEvErrRemote: evErrRemote(msg); break;
    case IdEvErrChangerMove: evErrChangerMove(msg); break;
    default: break;
    }
}

void Body::evConnected(const AMsg &)
{
    log(tr("%1 connected to Tarvo").arg(m_targetName));
    // A target that logs in has started anew, even when its going away was never reported.
    emit setTargetIsReady(false);
    targetIsReady();
}

void Body::evDisconnected(const AMsg &)
{
    log(tr("%1 disconnected from Tarvo").arg(m_targetName));
    emit setTargetIsReady(false);
    if (m_autoRun)
        m_autoRun->noticeTargetLost();
}

void Body::evChangerMoving(const AMsg &msg) { emit setSHolderIsMoving(decimalOrZero(msg.firstParam) == 1); }

void Body::evMovingCurTh(const AMsg &msg) { emit setMainThIsMoving(decimalOrZero(msg.firstParam) == 1); }

void Body::evStartMeas(const AMsg &) { emit setInXafsMeas(true); }

void Body::evEndDarkMeas(const AMsg &) { emit setInDarkMeas(false); }

void Body::evEndMeas(const AMsg &) { emit setInXafsMeas(false); }

void Body::evErrStartXAFSMeas(const AMsg &msg) { emit setErrStartingXAFSMeas(true, msg.paramText); }

void Body::evErrRemote(const AMsg &msg) { emit setErrRemote(true, msg.paramText); }

void Body::evErrChangerMove(const AMsg &msg)
{
    qDebug() << "Err Changer Move";
    emit setErrSHolderMove(true, msg.paramText);
}

void Body::ansListNodes(const AMsg &msg)
{
    for (const QString &node : msg.params) {
        if (node == m_targetName)
            targetIsReady();
    }
}

void Body::ansGetBlockNum(const AMsg &msg)
{
    Exec *engine = m_exec.get();
    const int blocks = decimalOrZero(msg.firstParam);
    QMetaObject::invokeMethod(
        engine, [engine, blocks] { engine->setReceivedBlockNum(blocks); }, Qt::QueuedConnection);
}
