#pragma once
// The cut buffer: entries taken out of the schedule, in the order they went there, the last
// one first to come back. Entries are data and cheap; at most MaxItems are kept (the oldest go
// first), and entries the run still holds are never dropped.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class ScheduleEntry;

class CutBuffer : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxItems = 200;

    // `held` tells an entry the run still needs.
    explicit CutBuffer(std::function<bool(const ScheduleEntry *)> held, QObject *parent = nullptr);
    ~CutBuffer() override;

    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // The entries, oldest first.
    QList<ScheduleEntry *> entries() const;
    // The entry `i` places from the newest (0 is the one Come Back takes); null beyond.
    ScheduleEntry *fromNewest(qsizetype i) const;
    // The rows of every entry, oldest first.
    QList<QStringList> rows() const;
    bool contains(const ScheduleEntry *entry) const;

    // Takes the entry in (the buffer owns it now); keeps to the bounds unless told not to
    // (many appends in a row call keepToBounds once at the end).
    void append(ScheduleEntry *entry, bool keepBounds = true);
    // The last entry, given back to the caller; null when empty.
    ScheduleEntry *takeLast();
    // Removes every entry the run does not hold; returns how many went.
    int empty();
    // Drops the oldest beyond the bound (after a run, too).
    void keepToBounds();

    // Whether the run still needs the entry.
    bool isHeld(const ScheduleEntry *entry) const { return entry && m_held && m_held(entry); }
    // Entries that leave the buffer for good go to `dispose` (undo may still need them) rather
    // than being deleted.
    void setDisposer(std::function<void(ScheduleEntry *)> dispose)
    {
        m_dispose = std::move(dispose);
    }
    // Puts the buffer back as it was (undo); the entries it no longer has are the caller's.
    void setEntries(const QList<ScheduleEntry *> &entries);

signals:
    // Entries went because the buffer was full; `count` of them.
    void dropped(int count);
    // Entries are going (dropped or emptied): the ones left may sit at other places, and the
    // forms of those going must go now, before them.
    void removed();

private:
    void discard(const QList<QPointer<ScheduleEntry>> &entries);

    std::function<bool(const ScheduleEntry *)> m_held;
    std::function<void(ScheduleEntry *)> m_dispose;
    QList<QPointer<ScheduleEntry>> m_items;
};
