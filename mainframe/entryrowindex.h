#pragma once
// Each entry's row in a list of entries, found in constant time: an open-addressing table of
// row numbers over the list itself (the list holds the keys), four bytes a slot.
#include <QList>
#include <QObject>
#include <QVector>

class EntryRowIndex
{
public:
    using Rows = QList<const QObject *>;

    // Forgets every row, keeping the room.
    void clear();
    // Room for `count` rows of `rows` without growing again.
    void reserve(const Rows &rows, qsizetype count);
    // Indexes the entry at `row` of `rows`; a later row of the same entry takes its place.
    void insert(const Rows &rows, qsizetype row);
    // The row of `entry` in `rows` as indexed; -1 when it has none.
    qsizetype find(const Rows &rows, const QObject *entry) const;
    // Forgets the entry at `row`, while `rows` still holds it there.
    void remove(const Rows &rows, qsizetype row);
    qsizetype size() const { return m_size; }

private:
    qsizetype home(const QObject *entry) const;
    qsizetype slotOf(const Rows &rows, const QObject *entry) const;
    void grow(const Rows &rows, qsizetype count);

    QVector<quint32> m_slots; // row + 1; 0 an empty slot
    qsizetype m_size = 0;
    int m_bits = 0;
};
