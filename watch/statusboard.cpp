#include "watch/statusboard.h"

#include <QJsonDocument>

#include <algorithm>

StatusBoard::StatusBoard(QObject *parent) : QObject(parent)
{
    m_status = statusJsonWithoutPlan(m_snapshot);
    m_currentJson = QByteArrayLiteral("null");
}

namespace
{
QByteArray compact(const QJsonValue &v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isNull())
        return QByteArrayLiteral("null");
    return QByteArray::number(v.toInteger());
}
} // namespace

void StatusBoard::update(const StatusSnapshot &s)
{
    const StatusSnapshot before = m_snapshot;
    m_snapshot = s;
    const QJsonObject status = statusJsonWithoutPlan(s);
    // The plan ahead moves at each entry and holds a time for every entry still to run.
    const bool planMoved = !samePlan(s, before);
    if (planMoved)
        m_planDirty = true;
    // The entries' JSON is the larger part: made again only when they changed.
    const bool entriesMoved =
        s.entries != before.entries || s.current != before.current || m_seq == 0;
    const bool changed = status != m_status || entriesMoved || planMoved;
    if (entriesMoved) {
        // Only the entries that changed are written again: a run changes one or two at a time.
        m_entryJson.resize(s.entries.size());
        for (qsizetype i = 0; i < s.entries.size(); ++i)
            if (m_seq == 0 || i >= before.entries.size() ||
                !(s.entries.at(i) == before.entries.at(i)) || m_entryJson.at(i).isEmpty())
                m_entryJson[i] = compact(entryJson(s.entries.at(i)));
        m_currentJson = s.current >= 0 && s.current < s.entries.size()
                            ? compact(s.entries.at(s.current).inCutBuffer
                                          ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(s.entries.at(s.current).number))
                            : QByteArrayLiteral("null");
    }
    if (changed) {
        ++m_seq;
        m_status = status;
    }
    emit updated(before, m_snapshot, changed);
}

QByteArray StatusBoard::statusReply() const
{
    if (m_planDirty) {
        m_plan = planJson(m_snapshot);
        m_planDirty = false;
    }
    QJsonObject o = m_status;
    o.insert(QStringLiteral("plan"), m_plan);
    o.insert(QStringLiteral("seq"), qint64(m_seq));
    o.insert(
        QStringLiteral("now"),
        watchTimeText(m_snapshot.now.isValid() ? m_snapshot.now : QDateTime::currentDateTime()));
    o.insert(QStringLiteral("logLast"), qint64(m_log.lastSeq()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray StatusBoard::entriesReply(qsizetype offset, int limit) const
{
    const qsizetype total = m_entryJson.size();
    offset = std::clamp<qsizetype>(offset, 0, total);
    limit = std::clamp(limit, 1, MaxEntryPage);
    const qsizetype end = std::min<qsizetype>(total, offset + limit);
    QByteArray out;
    out.reserve(128 + (end - offset) * 200);
    out += "{\"current\":" + m_currentJson + ",\"entries\":[";
    for (qsizetype i = offset; i < end; ++i) {
        if (i > offset)
            out += ',';
        out += m_entryJson.at(i);
    }
    out += "],\"limit\":" + QByteArray::number(limit) +
           ",\"offset\":" + QByteArray::number(offset) + ",\"seq\":" + QByteArray::number(m_seq) +
           ",\"total\":" + QByteArray::number(total) + "}";
    return out;
}

QByteArray StatusBoard::logReply(quint64 after, int limit) const
{
    return QJsonDocument(m_log.page(after, limit)).toJson(QJsonDocument::Compact);
}
