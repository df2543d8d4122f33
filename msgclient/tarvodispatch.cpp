// What the client does with a line once it is connected: its own commands are answered
// here, everything else goes on to the main window by kind.
#include "msgclient/tarvo.h"

bool Tarvo::isPlainName(const QString &name)
{
    for (const QChar c : name)
        if (c == u'>' || c == u'"' || c.isSpace())
            return false;
    return true;
}

void Tarvo::handleLine(const QString &line)
{
    AMsg msg;
    msg.parse(line);
    msg.id = m_commands.idOf(msg.msgName);
    if (!msg.valid)
        return;
    // A ">" or a blank inside the sender or the addressee would make our answer carry a
    // header of the sender's choosing (to the target, say): such a line is not answered.
    if (!isPlainName(msg.fromNode) || !isPlainName(msg.fromCh) || !isPlainName(msg.toNode) ||
        !isPlainName(msg.toCh)) {
        emit log(tr("**** Dropped a message with a malformed header [%1]").arg(msg.header),
                 Qt::red);
        return;
    }
    // Only commands are answered: answering an answer or an event named Hello, Help or
    // IsBusy could make two clients answer each other without end.
    if (msg.type == MsgType::Command) {
        switch (msg.id) {
        case IdHello:
            sendAns(msg, QStringLiteral("Hello! I am %1. Nice to meet you!").arg(nodeName()));
            return;
        case IdHelp:
            answerHelp(msg);
            return;
        case IdIsBusy:
            sendAns(msg, QString::number(m_busy ? 1 : 0));
            return;
        default:
            break;
        }
    }
    switch (msg.type) {
    case MsgType::Answer:
        // Whoever refused and whatever the command was: a refusal is never only in the verbose log.
        if (msg.isRefusal())
            emit log(tr("**** %1 refused %2: %3").arg(msg.from, msg.msgName, msg.answerText()),
                     Qt::red);
        emit anyAns(msg);
        break;
    case MsgType::Event:
        emit anyEvent(msg);
        break;
    case MsgType::Command:
        emit anyAsk(msg);
        break;
    case MsgType::None:
        break;
    }
}

void Tarvo::answerHelp(const AMsg &msg)
{
    if (msg.params.isEmpty()) {
        sendAns(msg, QStringLiteral("Commands : ") + m_commands.commandList());
    } else if (m_commands.idOf(msg.firstParam) == IdUnknown) {
        sendAns(msg, QStringLiteral("Er: Command [%1] not found.").arg(msg.firstParam));
    } else {
        sendAns(msg, QStringLiteral(": ") + m_commands.helpOf(msg.firstParam));
    }
}
