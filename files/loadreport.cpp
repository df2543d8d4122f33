/*
 * Gathers the numbers of schedule lines that were not taken as entries, by kind, and words them
 * for display. add() folds each line into the last run of its kind, and texts() turns the runs
 * into sentences through lineList(). Joining looks at the last run alone, so lines of one kind
 * have to arrive in file order.
 */
#include "files/loadreport.h"

void CsvLoadReport::add(Kind kind, int line)
{
    Lines &l = m_lines[kind];
    ++l.count;
    if (!l.runs.isEmpty() && l.runs.last().second + 1 == line)
        l.runs.last().second = line;
    else if (l.runs.size() < KeptRuns)
        l.runs.append({line, line});
}

QList<int> CsvLoadReport::lines(Kind kind) const
{
    QList<int> all;
    for (const auto &[first, last] : m_lines[kind].runs) {
        for (int line = first; line <= last; ++line)
            all << line;
    }
    return all;
}

bool CsvLoadReport::isEmpty() const
{
    for (const Lines &l : m_lines) {
        if (l.count > 0)
            return false;
    }
    return true;
}

// Builds its runs without the KeptRuns cap, so only maxGroups shortens the text.
QString CsvLoadReport::lineList(const QList<int> &lines, int maxGroups)
{
    Lines l;
    for (int line : lines) {
        ++l.count;
        if (!l.runs.isEmpty() && l.runs.last().second + 1 == line)
            l.runs.last().second = line;
        else
            l.runs.append({line, line});
    }
    return lineList(l, maxGroups);
}

QString CsvLoadReport::lineList(const Lines &lines, int maxGroups)
{
    QStringList groups;
    qsizetype shown = 0;
    for (const auto &[first, last] : lines.runs) {
        if (groups.size() >= maxGroups)
            break;
        groups << (first == last ? QString::number(first)
                                 : QStringLiteral("%1-%2").arg(first).arg(last));
        shown += last - first + 1;
    }
    QString text = groups.join(QStringLiteral(", "));
    // The count includes lines whose runs were not kept. Runs 3, 7 and 12-15 with count 6 and
    // maxGroups 2 show 2 lines and give "3, 7 and 4 more".
    if (shown < lines.count)
        text += tr(" and %1 more").arg(lines.count - shown);
    return text;
}

QStringList CsvLoadReport::texts(int maxEntries, qsizetype maxLineBytes) const
{
    QStringList texts;
    if (count(Comment) > 0)
        texts << tr("Lines read as comments (first item beginning with \"#\"): %1 (lines %2)")
                     .arg(count(Comment))
                     .arg(lineList(m_lines[Comment]));
    if (count(NotRow) > 0)
        texts << tr("Lines that are no schedule rows, not loaded: %1 (lines %2)")
                     .arg(count(NotRow))
                     .arg(lineList(m_lines[NotRow]));
    if (count(Overlong) > 0)
        texts << tr("Lines longer than %1 MiB, not loaded: %2 (lines %3)")
                     .arg(maxLineBytes / (1024 * 1024))
                     .arg(count(Overlong))
                     .arg(lineList(m_lines[Overlong]));
    if (count(PastLimit) > 0)
        texts << tr("Rows past the limit of %1 entries, not loaded: %2 (lines %3). Saving this "
                    "schedule does "
                    "not keep them.")
                     .arg(maxEntries)
                     .arg(count(PastLimit))
                     .arg(lineList(m_lines[PastLimit]));
    return texts;
}
