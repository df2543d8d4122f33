#include "mainframe/targetevents.h"

#include "exec/exec.h"
#include "exec/targetcommands.h"
#include "msgclient/commandtable.h"
#include "msgclient/tarvo.h"
#include "text/textutil.h"

#include <QDebug>

namespace
{
// A decimal integer, 0 for an empty text or one that is not a number.
int decimalOrZero(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok ? n : 0;
}
} // namespace

TargetEvents::TargetEvents(Tarvo *client, Exec *engine, const QString &targetName, QObject *parent)
    : QObject(parent), m_client(client), m_engine(engine), m_targetName(targetName),
      m_targetCh(TargetCommands::remoteChannel(targetName))
{
    connect(this, &TargetEvents::targetAnswered, engine, &Exec::noticedTargetAnswer,
            Qt::QueuedConnection);
    // The target's events go to the engine straight, queued into its thread in their order.
    connect(this, &TargetEvents::setTargetIsReady, engine, &Exec::setTargetIsReady,
            Qt::QueuedConnection);
    connect(this, &TargetEvents::setSHolderIsMoving, engine, &Exec::setSHolderIsMoving,
            Qt::QueuedConnection);
    connect(this, &TargetEvents::setMainThIsMoving, engine, &Exec::setMainThIsMoving,
            Qt::QueuedConnection);
    connect(this, &TargetEvents::setInDarkMeas, engine, &Exec::setInDarkMeas, Qt::QueuedConnection);
    connect(this, &TargetEvents::setInXafsMeas, engine, &Exec::setInXafsMeas, Qt::QueuedConnection);
    connect(this, &TargetEvents::setErrStartingXAFSMeas, engine, &Exec::setErrStartingXAFSMeas,
            Qt::QueuedConnection);
    connect(this, &TargetEvents::setErrRemote, engine, &Exec::setErrRemote, Qt::QueuedConnection);
    connect(this, &TargetEvents::setErrSHolderMove, engine, &Exec::setErrSHolderMove,
            Qt::QueuedConnection);
}

void TargetEvents::setInitCommands(const QStringList &onServer, const QStringList &onTarget)
{
    m_initCmdsOnTarvo = onServer;
    m_initCmdsOnTarget = onTarget;
}

QStringList TargetEvents::sendInitCommands(const QStringList &lines)
{
    QStringList toTarget;
    for (const QString &line : lines) {
        QString node;
        // The blanks between the node and the command are separators, not part of the command.
        const QString cmd = nextItem(line, node).trimmed();
        m_client->sendCmd(QString(), node, cmd);
        if (node == m_targetCh || node == m_targetName)
            toTarget << cmd.section(QLatin1Char(' '), 0, 0);
    }
    return toTarget;
}

void TargetEvents::tarvoIsReady()
{
    m_client->sendCmd(QString(), QStringLiteral("System"), QStringLiteral("listnodes"));
    m_client->sendCmd(QString(), QStringLiteral("System"),
                      QStringLiteral("flgon %1").arg(m_targetName));
    sendInitCommands(m_initCmdsOnTarvo);
}

void TargetEvents::targetIsReady()
{
    m_client->sendCmd(QString(), m_targetCh, QStringLiteral("RemoteOn"));
    const QStringList sent =
        QStringList{QStringLiteral("RemoteOn")} + sendInitCommands(m_initCmdsOnTarget);
    // Their answers say nothing of an entry. Only this greeting's are awaited: one a target never
    // answered must not swallow, connections later, an answer the engine waits for.
    m_initUnanswered = sent;
    emit setTargetIsReady(true);
    emit targetReady();
}

void TargetEvents::anyAsk(const AMsg &msg)
{
    m_client->sendAns(msg, QStringLiteral("Er: Unknown Command"));
    emit log(QStringLiteral("**** Er: %1").arg(msg.msgName), Qt::black);
}

void TargetEvents::anyAns(const AMsg &msg)
{
    // Only the target counts blocks and only the server lists nodes: an answer of that name
    // from anyone else would steer the run, so it is logged and dropped.
    const bool fromTarget =
        msg.from == m_targetName || msg.from.startsWith(m_targetName + QLatin1Char('.'));
    const bool fromServer = msg.from == QLatin1String("System");
    if (fromTarget)
        passOnTargetAnswer(msg);
    switch (msg.id) {
    case IdGetBlockNum:
        if (fromTarget && !msg.isRefusal())
            ansGetBlockNum(msg);
        else if (fromTarget)
            break; // the engine has it as a refusal
        else
            emit log(tr("**** Ignored the answer %1 from %2").arg(msg.msgName, msg.from), Qt::red);
        break;
    case IdIsBusy:
        // Asked while the run waits for the end of a measurement it stopped.
        if (fromTarget)
            ansIsBusy(msg);
        break;
    case IdListNodes:
        if (fromServer)
            ansListNodes(msg);
        else
            emit log(tr("**** Ignored the answer %1 from %2").arg(msg.msgName, msg.from), Qt::red);
        break;
    default:
        break;
    }
}

void TargetEvents::anyEvent(const AMsg &msg)
{
    if (msg.from != m_targetName)
        return;
    switch (msg.id) {
    case IdConnected:
        evConnected(msg);
        break;
    case IdDisconnected:
        evDisconnected(msg);
        break;
    case IdEvChangerMoving:
        evChangerMoving(msg);
        break;
    case IdEvMovingCurTh:
        evMovingCurTh(msg);
        break;
    case IdEvStartMeas:
    case IdEvStartQMeas:
        evStartMeas(msg);
        break;
    case IdEvEndMeas:
    case IdEvEndQMeas:
        evEndMeas(msg);
        break;
    case IdEvEndDarkMeas:
        evEndDarkMeas(msg);
        break;
    case IdEvErrStartXAFSMeas:
        evErrStartXAFSMeas(msg);
        break;
    case IdEvErrRemote:
        evErrRemote(msg);
        break;
    case IdEvErrChangerMove:
        evErrChangerMove(msg);
        break;
    default:
        break;
    }
}

void TargetEvents::evConnected(const AMsg &)
{
    emit log(tr("%1 connected to Tarvo").arg(m_targetName), Qt::black);
    // A target that logs in has started anew, even when its going away was never reported.
    emit setTargetIsReady(false);
    targetIsReady();
}

void TargetEvents::evDisconnected(const AMsg &)
{
    emit log(tr("%1 disconnected from Tarvo").arg(m_targetName), Qt::black);
    emit setTargetIsReady(false);
    emit targetLost();
}

void TargetEvents::evChangerMoving(const AMsg &msg)
{
    emit setSHolderIsMoving(decimalOrZero(msg.firstParam) == 1);
}

void TargetEvents::evMovingCurTh(const AMsg &msg)
{
    emit setMainThIsMoving(decimalOrZero(msg.firstParam) == 1);
}

void TargetEvents::evStartMeas(const AMsg &)
{
    emit setInXafsMeas(true);
}

void TargetEvents::evEndDarkMeas(const AMsg &)
{
    emit setInDarkMeas(false);
}

void TargetEvents::evEndMeas(const AMsg &)
{
    emit setInXafsMeas(false);
}

void TargetEvents::evErrStartXAFSMeas(const AMsg &msg)
{
    emit setErrStartingXAFSMeas(true, msg.paramText);
}

void TargetEvents::evErrRemote(const AMsg &msg)
{
    emit setErrRemote(true, msg.paramText);
}

void TargetEvents::evErrChangerMove(const AMsg &msg)
{
    qDebug() << "Err Changer Move";
    emit setErrSHolderMove(true, msg.paramText);
}

void TargetEvents::ansListNodes(const AMsg &msg)
{
    for (const QString &node : msg.params) {
        if (node == m_targetName)
            targetIsReady();
    }
}

void TargetEvents::passOnTargetAnswer(const AMsg &msg)
{
    const qsizetype init = m_initUnanswered.indexOf(msg.msgName);
    if (init >= 0) {
        m_initUnanswered.removeAt(init);
        return;
    }
    emit targetAnswered(msg.msgName, msg.answerText());
}

void TargetEvents::ansGetBlockNum(const AMsg &msg)
{
    Exec *engine = m_engine;
    // The engine reads the count: an answer that is none ends the entry, as 0 does.
    const QString answer = msg.firstParam;
    QMetaObject::invokeMethod(
        engine, [engine, answer] { engine->setReceivedBlockNumAnswer(answer); },
        Qt::QueuedConnection);
}

void TargetEvents::ansIsBusy(const AMsg &msg)
{
    Exec *engine = m_engine;
    // Only a plain "0" says idle: a refusal ("Er: ...") or an empty answer says nothing.
    const bool busy = msg.firstParam.trimmed() != QLatin1String("0");
    QMetaObject::invokeMethod(
        engine, [engine, busy] { engine->noticedTargetBusy(busy); }, Qt::QueuedConnection);
}
