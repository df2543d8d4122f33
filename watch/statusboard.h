#pragma once
// The latest snapshot of the run with its sequence number, and the log: what every reply of
// the status service is made from. The number goes up whenever the status itself changes.
#include <QByteArray>
#include <QFutureWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QVector>

#include <functional>

#include "watch/statuslog.h"
#include "watch/statussnapshot.h"

// What changed of the entries since the board's last snapshot.
struct StatusEntryChanges {
    bool whole = false;           // `entries` is the whole list
    QVector<StatusEntry> entries; // whole: every entry; else the new values of `rows`
    QVector<qsizetype> rows;
    int current = -1; // index of the entry being executed; -1 none
    // Not whole, before `rows`: the entries [spliceAt, spliceAt + removed) became `inserted`, and
    // the schedule's rows below them moved by the difference (their numbers with them).
    qsizetype spliceAt = -1;
    qsizetype removed = 0;
    QVector<StatusEntry> inserted;
    // Rows of the schedule still being read, after these: counted in a page's total.
    qsizetype toCome = 0;
};

class StatusBoard : public QObject
{
    Q_OBJECT
public:
    explicit StatusBoard(QObject *parent = nullptr);

    const StatusSnapshot &snapshot() const { return m_snapshot; }
    quint64 seq() const { return m_seq; }
    StatusLog &log() { return m_log; }
    const StatusLog &log() const { return m_log; }

    // The replies, as compact JSON.
    QByteArray statusReply() const;
    // The status reply given to `send` once it is ready: at once when its plan is written, else
    // when the plan, written on another thread, is (never when the board is gone first).
    void whenStatusReady(std::function<void(const QByteArray &)> send);
    // One page of the entries, from the kept JSON of each: at most `limit` (up to MaxEntryPage)
    // from the entry at `offset`; the reply says the total, the offset and the limit used.
    static constexpr int DefaultEntryPage = 500;
    static constexpr int MaxEntryPage = 5000;
    QByteArray entriesReply(qsizetype offset = 0, int limit = DefaultEntryPage) const;
    QByteArray logReply(quint64 after, int limit = StatusLog::MaxPage) const;

public slots:
    void update(const StatusSnapshot &s);
    // The snapshot `s` with the entries of the last one changed as `changes` say; the
    // entries of `s` are not read. The snapshot before it is told without its entries.
    void update(StatusSnapshot s, const StatusEntryChanges &changes);

signals:
    // Every update, with the snapshot before it; `changed` tells whether the status moved.
    void updated(const StatusSnapshot &before, const StatusSnapshot &after, bool changed);

private:
    void splice(const StatusEntryChanges &changes);
    void keepCurrentJson();
    void finish(const StatusSnapshot &before, bool entriesMoved);
    void planWritten();

    StatusSnapshot m_snapshot;
    QJsonObject m_status; // without its plan, which is written only when a reply needs it
    mutable QByteArray m_plan;
    mutable bool m_planDirty = true;
    // The plan being written on another thread, for the replies waiting for it.
    QFutureWatcher<QByteArray> m_planWriting;
    quint64 m_planWritingKey = 0;
    bool m_planMovedWhileWriting = false;
    QList<std::function<void(const QByteArray &)>> m_waitingForPlan;
    // The compact JSON of the entries pages served last, made when a page first serves an entry
    // after it changed; its estimate, which learning moves, is written in at `estimateAt` and its
    // row number, which the rows above it move, at `numberAt` when a page is served. At most
    // KeptJsonRows are kept: the others are written again when asked for.
    struct KeptJson {
        QByteArray json;
        int estimateAt = -1;
        int numberAt = -1;
    };
    static constexpr qsizetype KeptJsonRows = 2 * MaxEntryPage;
    const KeptJson &keptJson(qsizetype i) const;
    void forgetJsonFrom(qsizetype size);
    mutable QHash<qsizetype, KeptJson> m_json;
    qsizetype m_toCome = 0;   // rows not read yet, below the entries
    QByteArray m_currentJson; // the row number of the entry being measured, or null
    quint64 m_seq = 0;
    StatusLog m_log;
};
