#include "files/loadreport.h"

QString CsvLoadReport::lineList(const QList<int> &lines, int maxGroups)
{
    QStringList groups;
    qsizetype i = 0;
    while (i < lines.size() && groups.size() < maxGroups) {
        qsizetype j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        groups << (j == i ? QString::number(lines[i])
                          : QStringLiteral("%1-%2").arg(lines[i]).arg(lines[j]));
        i = j + 1;
    }
    QString text = groups.join(QStringLiteral(", "));
    if (i < lines.size())
        text += tr(" and %1 more").arg(lines.size() - i);
    return text;
}

QStringList CsvLoadReport::texts(int maxEntries, qsizetype maxLineBytes) const
{
    QStringList texts;
    if (!comments.isEmpty())
        texts << tr("Lines read as comments (first item beginning with \"#\"): %1 (lines %2)")
                     .arg(comments.size())
                     .arg(lineList(comments));
    if (!notRows.isEmpty())
        texts << tr("Lines that are no schedule rows, not loaded: %1 (lines %2)")
                     .arg(notRows.size())
                     .arg(lineList(notRows));
    if (!overlong.isEmpty())
        texts << tr("Lines longer than %1 MiB, not loaded: %2 (lines %3)")
                     .arg(maxLineBytes / (1024 * 1024))
                     .arg(overlong.size())
                     .arg(lineList(overlong));
    if (!pastLimit.isEmpty())
        texts << tr("Rows past the limit of %1 entries, not loaded: %2 (lines %3). Saving this "
                    "schedule does "
                    "not keep them.")
                     .arg(maxEntries)
                     .arg(pastLimit.size())
                     .arg(lineList(pastLimit));
    return texts;
}
