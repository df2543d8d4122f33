#include "msgclient/amsg.h"

#include "files/textutil.h"

namespace {
void splitAtFirstDot(const QString &name, QString &node, QString &channel)
{
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0) {
        node = name;
        channel.clear();
    } else {
        node = name.left(dot);
        channel = name.mid(dot + 1);
    }
}

QString joinName(const QString &node, const QString &channel)
{
    return channel.isEmpty() ? node : node + u'.' + channel;
}
} // namespace

bool AMsg::parse(const QString &input)
{
    *this = AMsg();
    line = input;
    line.remove(u'\n');
    line.remove(u'\r');

    body = nextItem(line, header);
    if (!body.isEmpty() && !header.isEmpty()) {
        const qsizetype gt = header.indexOf(u'>');
        if (gt >= 0) {
            from = header.left(gt);
            to = header.mid(gt + 1);
            splitAtFirstDot(from, fromNode, fromCh);
            splitAtFirstDot(to, toNode, toCh);

            paramText = nextItem(body, msgName);
            QString rest = paramText;
            while (!rest.isEmpty()) {
                QString item;
                rest = nextItem(rest, item);
                params.append(item);
            }
            if (!params.isEmpty())
                firstParam = params.first();

            if (msgName.startsWith(u'@')) {
                msgName.remove(0, 1);
                type = MsgType::Answer;
            } else if (msgName.startsWith(u'_')) {
                msgName.remove(0, 1);
                type = MsgType::Event;
            } else {
                type = MsgType::Command;
            }
            valid = true;
        }
    }
    fromName = joinName(fromNode, fromCh);
    toName = joinName(toNode, toCh);
    return valid;
}

QString AMsg::buildLine(const QString &node, const QString &channel, const QString &to,
                        const QString &body)
{
    return joinName(node, channel) + u'>' + to + u' ' + body;
}

QString AMsg::answerBody(const QString &msgName, const QString &answer)
{
    return u'@' + msgName + u' ' + answer;
}

QString AMsg::eventBody(const QString &event)
{
    return u'_' + event;
}

QString AMsg::commandBody(const QString &cmd, const QString &value)
{
    return value.isEmpty() ? cmd : cmd + u' ' + value;
}

QByteArray AMsg::encodeLine(const QString &line)
{
    QByteArray bytes;
    bytes.reserve(line.size() + 1);
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = line[i].unicode();
        if (u <= 0xff) {
            bytes.append(char(u));
        } else {
            // A surrogate pair is one character and becomes one "?".
            if (QChar::isHighSurrogate(u) && i + 1 < n && line[i + 1].isLowSurrogate())
                ++i;
            bytes.append('?');
        }
    }
    bytes.append('\n');
    return bytes;
}

QString AMsg::decodeLine(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

void AMsg::registerMetaType()
{
    qRegisterMetaType<AMsg>("AMsg");
}
