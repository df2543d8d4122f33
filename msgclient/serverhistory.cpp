/*
 * Reads and extends a text file in which later lines override earlier ones. The record methods
 * compare with last() first, so repeating the current value adds no line.
 */
#include "msgclient/serverhistory.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

ServerHistory::Last ServerHistory::last() const
{
    Last last;
    QFile file(m_fileName);
    // A pipe in the file's place would block the opening until someone writes to it.
    if (!QFileInfo(m_fileName).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return last;
    QTextStream in(&file);
    QString line;
    // Reads to the end of the file, so the last entry of each kind wins.
    while (in.readLineInto(&line)) {
        const QStringList items = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (items.size() < 2)
            continue;
        const QString key = items.at(0).toUpper();
        if (key == QLatin1String("A:"))
            last.host = items.at(1);
        else if (key == QLatin1String("P:"))
            last.port = items.at(1);
    }
    return last;
}

bool ServerHistory::recordHost(const QString &host)
{
    // With nothing recorded yet, an empty host also counts as unchanged.
    if (host == last().host)
        return false;
    return append(QStringLiteral("A: "), host);
}

bool ServerHistory::recordPort(const QString &port)
{
    if (port == last().port)
        return false;
    return append(QStringLiteral("P: "), port);
}

bool ServerHistory::append(const QString &prefix, const QString &text)
{
    QFile file(m_fileName);
    const QFileInfo info(m_fileName);
    // A missing file passes this test and is created by the opening.
    if ((info.exists() && !info.isFile()) ||
        !file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << prefix << text << '\n';
    // The text is buffered until here, so a failed write would not show in the status earlier.
    out.flush();
    return out.status() == QTextStream::Ok;
}
