#pragma once
// The log lines the status service hands out: numbered from 1 in the order they were logged,
// the latest `capacity` kept. Texts that must never leave the program are blanked on the way in.
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <deque>

struct StatusLogLine {
    quint64 seq = 0;
    QDateTime at;
    QString text;
    QString color; // "#rrggbb"
};

class StatusLog
{
public:
    static constexpr int DefaultCapacity = 2000;
    static constexpr int MaxPage = 200;

    explicit StatusLog(int capacity = DefaultCapacity);

    // Every occurrence of these texts (the key file's name, the token) becomes "[...]".
    void setHidden(const QStringList &texts);
    void append(const QDateTime &at, const QString &text, const QString &color);

    quint64 lastSeq() const { return m_next - 1; }
    quint64 firstSeq() const { return m_lines.empty() ? m_next : m_lines.front().seq; }
    int size() const { return int(m_lines.size()); }

    // The lines after `after`, at most `limit` (bounded by MaxPage): {"lines": [...], "first",
    // "last", "more"}; "skipped" counts lines after `after` that are no longer kept.
    QJsonObject page(quint64 after, int limit = MaxPage) const;

private:
    QString hide(QString text) const;

    int m_capacity;
    QStringList m_hidden;
    std::deque<StatusLogLine> m_lines;
    quint64 m_next = 1;
};
