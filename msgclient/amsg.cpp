/*
 * Takes a received line apart into addresses, message name and parameters, and builds the lines to
 * send. parse() resets the object, strips line ends and picks one of two parsers: a fast one for
 * lines without quotes and one based on nextItem() for the rest. Both must give the same fields
 * for the same text, so a change to one belongs in the other. For "A.b>C @IsBusy 1 2" the result
 * is node A, channel b, addressee C, an Answer named IsBusy and the parameters 1 and 2.
 */
#include "msgclient/amsg.h"

#include "text/textutil.h"

namespace
{
// Only the first dot divides: "A.b.c" gives node "A" and channel "b.c".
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

namespace
{
bool isBlank(char16_t u)
{
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r';
}

// nextItem for a text without double quotes, on positions in `text`: the item is
// [itemBegin, itemEnd), the rest starts at itemEnd (empty when the item reaches the end,
// and when the text holds white space only).
void nextPlainItem(const QString &text, qsizetype from, qsizetype &itemBegin, qsizetype &itemEnd,
                   qsizetype &restBegin)
{
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    qsizetype f = from;
    while (f < n && isBlank(d[f].unicode()))
        ++f;
    // Only blanks were left: the item is empty and the rest is at the end, which stops the
    // callers' loops.
    if (f == n) {
        itemBegin = itemEnd = restBegin = n;
        return;
    }
    qsizetype w = f + 1;
    while (w < n && !isBlank(d[w].unicode()))
        ++w;
    itemBegin = f;
    itemEnd = w;
    restBegin = w;
}

// Line ends inside the text are removed too, not replaced by blanks: "A\nB" becomes "AB".
QString withoutLineEnds(const QString &input)
{
    if (!input.contains(u'\n') && !input.contains(u'\r'))
        return input;
    QString out;
    out.reserve(input.size());
    for (const QChar c : input)
        if (c != u'\n' && c != u'\r')
            out.append(c);
    return out;
}
} // namespace

bool AMsg::isRefusal() const
{
    // The text is trimmed first because paramText still starts with the blank after the name. The
    // match is case-sensitive.
    return type == MsgType::Answer && answerText().startsWith(QLatin1String("Er:"));
}

// A line that fails may still leave header and body filled, so callers must check `valid` before
// using the other fields.
bool AMsg::parse(const QString &input)
{
    *this = AMsg();
    line = withoutLineEnds(input);
    if (line.contains(u'"'))
        parseQuoted();
    else
        parsePlain();
    // An empty channel drops the dot as well: from "A." gives fromName "A".
    fromName = fromCh.isEmpty() ? fromNode : from; // from is exactly node.channel then
    toName = toCh.isEmpty() ? toNode : to;
    return valid;
}

// The common case, a line without quotes: the same result as parseQuoted, without the
// copies of the remaining text that nextItem makes at every item.
void AMsg::parsePlain()
{
    const qsizetype n = line.size();
    qsizetype b, e, rest;
    nextPlainItem(line, 0, b, e, rest);
    header = line.mid(b, e - b);
    if (rest == n)
        return; // no body
    body = line.mid(rest);
    const qsizetype gt = header.indexOf(u'>');
    if (gt < 0)
        return;
    from = header.left(gt);
    to = header.mid(gt + 1);
    splitAtFirstDot(from, fromNode, fromCh);
    splitAtFirstDot(to, toNode, toCh);

    nextPlainItem(line, rest, b, e, rest);
    qsizetype nameBegin = b;
    // With only blanks after the header, b is at the end of the line and there is no character to
    // read. Such a line is a valid Command with an empty name.
    if (e > b && (line[b] == u'@' || line[b] == u'_')) {
        type = line[b] == u'@' ? MsgType::Answer : MsgType::Event;
        ++nameBegin;
    } else {
        type = MsgType::Command;
    }
    msgName = line.mid(nameBegin, e - nameBegin);
    if (rest < n) {
        paramText = line.mid(rest);
        // Blanks at the end of the line yield one last empty item: "A>B X 1 " has the parameters
        // "1" and "".
        while (rest < n) {
            nextPlainItem(line, rest, b, e, rest);
            params.append(line.mid(b, e - b));
        }
        // The list cannot be empty here, since rest < n let the loop run at least once.
        firstParam = params.first();
    }
    valid = true;
}

// Any line, with the quoting rules of nextItem.
void AMsg::parseQuoted()
{
    // nextItem puts the item into its second argument and returns the text that remains.
    body = nextItem(line, header);
    if (body.isEmpty() || header.isEmpty())
        return;
    const qsizetype gt = header.indexOf(u'>');
    if (gt < 0)
        return;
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

    // Only one mark is taken off: "@_X" is an Answer named "_X".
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

QString AMsg::buildLine(const QString &node, const QString &channel, const QString &to,
                        const QString &body)
{
    // Names and line ends are not checked here; Tarvo::send does that before it writes.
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
    // Without a value the blank is left out too, as the receiving parser would read it as an empty
    // parameter.
    return value.isEmpty() ? cmd : cmd + u' ' + value;
}

QByteArray AMsg::encodeLine(const QString &line)
{
    QByteArray bytes = latin1Bytes(line);
    // The server splits the stream at this byte; Tarvo::send chops exactly it off again for its
    // log.
    bytes.append('\n');
    return bytes;
}

QString AMsg::decodeLine(const QByteArray &bytes)
{
    // The line end stays in the text; parse() removes it.
    return QString::fromUtf8(bytes);
}

void AMsg::registerMetaType()
{
    qRegisterMetaType<AMsg>("AMsg");
}
