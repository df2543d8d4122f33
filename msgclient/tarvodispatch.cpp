// What the client does with a line once it is connected: its own commands are answered
// here, everything else goes on to the main window by kind.
#include "msgclient/tarvo.h"

void Tarvo::handleLine(const QString &line)
{
    AMsg msg;
    msg.parse(line);
    msg.id = m_commands.idOf(msg.msgName);
    if (!msg.valid)
        return;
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
