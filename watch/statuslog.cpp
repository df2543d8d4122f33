/*
 * Keeps the latest log lines, up to a capacity, and serves them in pages as JSON. Hidden texts are
 * blanked as a line is appended, so the stored line no longer holds them, and setHidden has no
 * effect on lines already kept. A reader passes the last number it has seen and gets the lines
 * after it.
 */
#include "watch/statuslog.h"

#include <QJsonArray>

#include <algorithm>

#include "watch/statussnapshot.h"

StatusLog::StatusLog(int capacity) : m_capacity(std::max(1, capacity)) {}

void StatusLog::setHidden(const QStringList &texts)
{
    m_hidden.clear();
    for (const QString &t : texts)
        if (!t.trimmed().isEmpty())
            m_hidden << t;
    // The longest first, so a path is blanked whole before its file name alone.
    std::sort(m_hidden.begin(), m_hidden.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

QString StatusLog::hide(QString text) const
{
    for (const QString &h : m_hidden)
        text.replace(h, QStringLiteral("[...]"));
    return text;
}

void StatusLog::append(const QDateTime &at, const QString &text, const QString &color)
{
    m_lines.push_back({m_next++, at, hide(text), color});
    while (int(m_lines.size()) > m_capacity)
        m_lines.pop_front();
}

QJsonObject StatusLog::page(quint64 after, int limit) const
{
    limit = std::clamp(limit, 1, int(MaxPage));
    QJsonArray lines;
    quint64 skipped = 0;
    const quint64 first = firstSeq();
    if (after + 1 < first)
        skipped = first - after - 1;
    // Lines are numbered without gaps: the first one wanted sits at a known place.
    const quint64 from = std::max(after + 1, first);
    bool more = false;
    if (!m_lines.empty() && from <= lastSeq()) {
        for (std::size_t i = std::size_t(from - first); i < m_lines.size(); ++i) {
            // Tested before a line is added, so `more` is set only when a further line really
            // exists, not when the page is exactly full.
            if (lines.size() >= limit) {
                more = true;
                break;
            }
            const StatusLogLine &l = m_lines[i];
            lines.append(QJsonObject{{QStringLiteral("seq"), qint64(l.seq)},
                                     {QStringLiteral("time"), watchTimeText(l.at)},
                                     {QStringLiteral("text"), l.text},
                                     {QStringLiteral("color"), l.color}});
        }
    }
    return QJsonObject{{QStringLiteral("lines"), lines},
                       {QStringLiteral("first"), qint64(first)},
                       {QStringLiteral("last"), qint64(lastSeq())},
                       {QStringLiteral("more"), more},
                       {QStringLiteral("skipped"), qint64(skipped)}};
}
