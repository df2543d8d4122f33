#include "watch/statusboard.h"

#include <QJsonDocument>

StatusBoard::StatusBoard(QObject *parent) : QObject(parent)
{
    m_status = statusJson(m_snapshot);
    m_entries = entriesJson(m_snapshot);
}

void StatusBoard::update(const StatusSnapshot &s)
{
    const StatusSnapshot before = m_snapshot;
    m_snapshot = s;
    const QJsonObject status = statusJson(s);
    // The entries' JSON is the larger part: made again only when they changed.
    const bool entriesMoved =
        s.entries != before.entries || s.current != before.current || m_seq == 0;
    const bool changed = status != m_status || entriesMoved;
    if (entriesMoved)
        m_entries = entriesJson(s);
    if (changed) {
        ++m_seq;
        m_status = status;
    }
    emit updated(before, m_snapshot, changed);
}

QByteArray StatusBoard::statusReply() const
{
    QJsonObject o = m_status;
    o.insert(QStringLiteral("seq"), qint64(m_seq));
    o.insert(
        QStringLiteral("now"),
        watchTimeText(m_snapshot.now.isValid() ? m_snapshot.now : QDateTime::currentDateTime()));
    o.insert(QStringLiteral("logLast"), qint64(m_log.lastSeq()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray StatusBoard::entriesReply() const
{
    QJsonObject o = m_entries;
    o.insert(QStringLiteral("seq"), qint64(m_seq));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray StatusBoard::logReply(quint64 after, int limit) const
{
    return QJsonDocument(m_log.page(after, limit)).toJson(QJsonDocument::Compact);
}
