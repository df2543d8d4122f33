#include "sim/dorvak-sim/login.h"

#include <QFile>
#include <QTextStream>

bool readKeys(const QString &path, QStringList &keys)
{
    keys.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line))
        keys.append(line.simplified());
    return true;
}

int keyIndex(const QString &challenge, int count)
{
    if (count <= 0)
        return 0;
    bool ok = false;
    const qint64 n = challenge.trimmed().toInt(&ok);
    const qint64 c = ok ? n : 0;
    return int(((c % count) + count) % count);
}
