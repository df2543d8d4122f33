#include "sim/dorvak-sim/simmessage.h"

#include "text/textutil.h"

SimMessage SimMessage::parse(const QString &received)
{
    SimMessage m;
    QString line = received;
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));

    QString header;
    const QString body = nextItem(line, header);
    const qsizetype gt = header.indexOf(QLatin1Char('>'));
    if (body.isEmpty() || gt < 0)
        return m;
    m.from = header.left(gt);
    const QString to = header.mid(gt + 1);
    const qsizetype dot = to.indexOf(QLatin1Char('.'));
    m.toNode = dot < 0 ? to : to.left(dot);
    m.toCh = dot < 0 ? QString() : to.mid(dot + 1);

    QString name;
    m.paramText = nextItem(body, name);
    QString rest = m.paramText;
    while (!rest.isEmpty()) {
        QString item;
        rest = nextItem(rest, item);
        m.params.append(item);
    }
    if (name.startsWith(QLatin1Char('@'))) {
        m.kind = Answer;
        name.remove(0, 1);
    } else if (name.startsWith(QLatin1Char('_'))) {
        m.kind = Event;
        name.remove(0, 1);
    }
    m.name = name;
    m.valid = true;
    return m;
}
