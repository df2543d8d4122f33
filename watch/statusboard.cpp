#include "watch/statusboard.h"

#include <QJsonDocument>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>

StatusBoard::StatusBoard(QObject *parent) : QObject(parent)
{
    connect(&m_planWriting, &QFutureWatcher<QByteArray>::finished, this, &StatusBoard::planWritten);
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

const StatusBoard::KeptJson &StatusBoard::keptJson(qsizetype i) const
{
    auto it = m_json.constFind(i);
    if (it != m_json.constEnd())
        return it.value();
    if (m_json.size() >= KeptJsonRows)
        m_json.clear(); // a bound, not a cache policy: the rows of the pages served next are kept
    StatusEntry e = m_snapshot.entries.at(i);
    e.estimateSec = -1;
    e.estimateScanType = -1;
    e.number = 0;
    KeptJson kept;
    kept.json = compact(entryJson(e));
    static const QByteArray Key = QByteArrayLiteral("\"estimateSec\":");
    static const QByteArray NumberKey = QByteArrayLiteral("\"number\":");
    // Values are escaped: no quote inside one can make the key's text.
    const qsizetype at = kept.json.indexOf(Key + "null");
    const qsizetype numberAt = e.inCutBuffer ? -1 : kept.json.indexOf(NumberKey + '0');
    kept.estimateAt = at < 0 ? -1 : int(at + Key.size());
    kept.numberAt = numberAt < 0 ? -1 : int(numberAt + NumberKey.size());
    return m_json.insert(i, std::move(kept)).value();
}

void StatusBoard::forgetJsonFrom(qsizetype size)
{
    for (auto it = m_json.begin(); it != m_json.end();)
        it = it.key() >= size ? m_json.erase(it) : std::next(it);
}

void StatusBoard::splice(const StatusEntryChanges &changes)
{
    QVector<StatusEntry> &entries = m_snapshot.entries;
    const qsizetype at = std::clamp<qsizetype>(changes.spliceAt, 0, entries.size());
    const qsizetype removed = std::clamp<qsizetype>(changes.removed, 0, entries.size() - at);
    const qsizetype added = changes.inserted.size();
    entries.remove(at, removed);
    entries.insert(at, added, StatusEntry());
    // The kept JSON of the rows below moves with them.
    QHash<qsizetype, KeptJson> json;
    json.reserve(m_json.size());
    for (auto it = m_json.cbegin(); it != m_json.cend(); ++it)
        if (it.key() < at)
            json.insert(it.key(), it.value());
        else if (it.key() >= at + removed)
            json.insert(it.key() + added - removed, it.value());
    m_json = std::move(json);
    for (qsizetype k = 0; k < added; ++k) {
        entries[at + k] = changes.inserted.at(k);
        // its JSON is written when a page first serves it
    }
    // The rows below keep their JSON: only their numbers move.
    const int moved = int(added - removed);
    if (moved != 0)
        for (qsizetype i = at + added; i < entries.size(); ++i)
            if (!entries.at(i).inCutBuffer)
                entries[i].number += moved;
}

void StatusBoard::keepCurrentJson()
{
    const StatusSnapshot &s = m_snapshot;
    m_currentJson = s.current >= 0 && s.current < s.entries.size()
                        ? compact(s.entries.at(s.current).inCutBuffer
                                      ? QJsonValue(QJsonValue::Null)
                                      : QJsonValue(s.entries.at(s.current).number))
                        : QByteArrayLiteral("null");
}

void StatusBoard::finish(const StatusSnapshot &before, bool entriesMoved)
{
    const QJsonObject status = statusJsonWithoutPlan(m_snapshot);
    // The plan ahead moves at each entry and holds a time for every entry still to run.
    const bool planMoved = !samePlan(m_snapshot, before);
    if (planMoved) {
        m_planDirty = true;
        m_planMovedWhileWriting = m_planWriting.isRunning();
    }
    const bool changed = status != m_status || entriesMoved || planMoved ||
                         m_snapshot.estimateFactors != before.estimateFactors;
    if (changed) {
        ++m_seq;
        m_status = status;
    }
    emit updated(before, m_snapshot, changed);
}

void StatusBoard::update(const StatusSnapshot &s)
{
    const StatusSnapshot before = m_snapshot;
    m_snapshot = s;
    // The entries' JSON is the larger part: made again only when they changed.
    const bool entriesMoved =
        s.entries != before.entries || s.current != before.current || m_seq == 0;
    if (entriesMoved) {
        // Only the entries that changed are written again: a run changes one or two at a time.
        forgetJsonFrom(std::min(s.entries.size(), before.entries.size()));
        for (auto it = m_json.begin(); it != m_json.end();)
            it = m_seq == 0 || !(s.entries.at(it.key()) == before.entries.at(it.key()))
                     ? m_json.erase(it) // written again when a page serves it
                     : std::next(it);
        keepCurrentJson();
    }
    m_toCome = 0;
    finish(before, entriesMoved);
}

void StatusBoard::update(StatusSnapshot s, const StatusEntryChanges &changes)
{
    // The entries stay where they are and change in place: no copy of the whole list.
    QVector<StatusEntry> entries = std::move(m_snapshot.entries);
    const StatusSnapshot before = std::move(m_snapshot);
    bool entriesMoved = m_seq == 0 || changes.current != before.current;
    // A list read a slice a turn: room for the rows to come, once.
    const auto makeRoom = [&changes](QVector<StatusEntry> &list) {
        if (changes.toCome > 0)
            list.reserve(list.size() - changes.removed + changes.inserted.size() + changes.toCome);
    };
    if (changes.whole) {
        const QVector<StatusEntry> old = std::move(entries);
        entries = changes.entries;
        makeRoom(entries);
        s.entries = std::move(entries);
        m_snapshot = std::move(s);
        forgetJsonFrom(std::min(m_snapshot.entries.size(), old.size()));
        for (auto it = m_json.begin(); it != m_json.end();)
            it = m_seq == 0 || !(m_snapshot.entries.at(it.key()) == old.at(it.key()))
                     ? m_json.erase(it) // written again when a page serves it
                     : std::next(it);
        entriesMoved = entriesMoved || old != m_snapshot.entries;
    } else {
        makeRoom(entries);
        s.entries = std::move(entries);
        m_snapshot = std::move(s);
        if (changes.spliceAt >= 0 && (changes.removed > 0 || !changes.inserted.isEmpty())) {
            splice(changes);
            entriesMoved = true;
        }
        for (qsizetype k = 0; k < changes.rows.size() && k < changes.entries.size(); ++k) {
            const qsizetype i = changes.rows.at(k);
            if (i < 0 || i >= m_snapshot.entries.size() ||
                m_snapshot.entries.at(i) == changes.entries.at(k))
                continue;
            m_snapshot.entries[i] = changes.entries.at(k);
            m_json.remove(i);
            entriesMoved = true;
        }
    }
    m_snapshot.current = changes.current;
    const qsizetype toCome = std::max<qsizetype>(changes.toCome, 0);
    entriesMoved = entriesMoved || toCome != m_toCome;
    m_toCome = toCome;
    keepCurrentJson();
    finish(before, entriesMoved);
}

QByteArray StatusBoard::statusReply() const
{
    if (m_planDirty) {
        m_plan = planJsonBytes(m_snapshot);
        m_planDirty = false;
    }
    QJsonObject o = m_status;
    o.insert(QStringLiteral("seq"), qint64(m_seq));
    o.insert(
        QStringLiteral("now"),
        watchTimeText(m_snapshot.now.isValid() ? m_snapshot.now : QDateTime::currentDateTime()));
    o.insert(QStringLiteral("logLast"), qint64(m_log.lastSeq()));
    // The plan, the largest part by far, goes in as it was written: last, before the end.
    QByteArray out = QJsonDocument(o).toJson(QJsonDocument::Compact);
    out.chop(1); // "}"
    out += ",\"plan\":" + m_plan + '}';
    return out;
}

void StatusBoard::whenStatusReady(std::function<void(const QByteArray &)> send)
{
    if (!m_planDirty || !m_snapshot.planWriter) {
        send(statusReply());
        return;
    }
    m_waitingForPlan.append(std::move(send));
    if (m_planWriting.isRunning())
        return;
    std::function<QByteArray()> write = m_snapshot.planWriter();
    if (!write) {
        const QList<std::function<void(const QByteArray &)>> waiting = std::move(m_waitingForPlan);
        m_waitingForPlan.clear();
        const QByteArray reply = statusReply();
        for (const auto &sendReply : waiting)
            sendReply(reply);
        return;
    }
    // The plan holds a time for every entry still to run: written away from this thread.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    m_planMovedWhileWriting = false;
    m_planWriting.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, write = std::move(write)] {
        promise->addResult(write());
        promise->finish();
    });
}

void StatusBoard::planWritten()
{
    const QFuture<QByteArray> written = m_planWriting.future();
    if (written.isValid() && written.resultCount() > 0) {
        m_plan = written.result();
        // A plan that moved meanwhile is written again for the next reply.
        m_planDirty = m_planMovedWhileWriting;
    }
    m_planWriting.setFuture(QFuture<QByteArray>());
    const QList<std::function<void(const QByteArray &)>> waiting = std::move(m_waitingForPlan);
    m_waitingForPlan.clear();
    const bool dirty = m_planDirty;
    m_planDirty = false; // the replies waiting get the plan as it was when they asked
    const QByteArray reply = statusReply();
    m_planDirty = dirty;
    for (const auto &send : waiting)
        send(reply);
}

QByteArray StatusBoard::entriesReply(qsizetype offset, int limit) const
{
    // While the rows are being read, a page holds those read so far and the total counts all.
    const qsizetype read = m_snapshot.entries.size();
    const qsizetype total = read + m_toCome;
    offset = std::clamp<qsizetype>(offset, 0, total);
    limit = std::clamp(limit, 1, MaxEntryPage);
    const qsizetype end = std::min<qsizetype>(read, offset + limit);
    QByteArray out;
    out.reserve(128 + (end - offset) * 200);
    out += "{\"current\":" + m_currentJson + ",\"entries\":[";
    for (qsizetype i = offset; i < end; ++i) {
        if (i > offset)
            out += ',';
        // The kept JSON with the estimate in place of its "null" and the row number in place
        // of its "0"; the keys are in order, "estimateSec" before "number".
        const KeptJson &kept = keptJson(i);
        const QByteArrayView json(kept.json);
        const int at = kept.estimateAt;
        const int numberAt = kept.numberAt;
        qsizetype from = 0;
        if (at >= 0) {
            out += json.sliced(0, at);
            out += watchEstimateJson(watchEstimateSec(m_snapshot, m_snapshot.entries.at(i)));
            from = at + 4;
        }
        if (numberAt >= from) {
            out += json.sliced(from, numberAt - from);
            out += QByteArray::number(m_snapshot.entries.at(i).number);
            from = numberAt + 1;
        }
        out += json.sliced(from);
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
