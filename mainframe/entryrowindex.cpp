/*
 * A hash table with linear probing that stores row numbers and reads the keys back from the
 * caller's list. Every call must therefore get the same list, with each indexed row still holding
 * the entry it was indexed for. insert() grows the table before it fills, which leaves the empty
 * slot that ends each probe; remove() closes the gap it makes, so that no probe ends too early.
 */
#include "mainframe/entryrowindex.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{
// Filled up to four fifths: linear probing stays short, and a slot costs 5 bytes an entry.
bool tooFull(qsizetype count, qsizetype capacity)
{
    // With 16 slots, 12 entries still fit (60 against 64) and a 13th (65) asks for 32.
    return count * 5 > capacity * 4;
}
} // namespace

void EntryRowIndex::clear()
{
    m_slots.fill(0);
    m_size = 0;
}

void EntryRowIndex::reserve(const Rows &rows, qsizetype count)
{
    if (m_size == 0) {
        m_slots.clear(); // an empty index starts again from its least size
        m_bits = 0;
    }
    grow(rows, count);
}

// The top m_bits bits of the product give the slot. m_bits must not be 0, as a shift by 64 is
// undefined; grow() sets at least 4, and slotOf() turns back before this on an empty table.
qsizetype EntryRowIndex::home(const QObject *entry) const
{
    const quint64 h = quint64(reinterpret_cast<std::uintptr_t>(entry)) * 0x9E3779B97F4A7C15ULL;
    return qsizetype(h >> (64 - m_bits));
}

qsizetype EntryRowIndex::slotOf(const Rows &rows, const QObject *entry) const
{
    if (m_slots.isEmpty())
        return -1;
    const qsizetype mask = m_slots.size() - 1;
    for (qsizetype i = home(entry);; i = (i + 1) & mask) {
        const quint32 v = m_slots.at(i);
        if (v == 0)
            return -1;
        if (rows.at(v - 1) == entry)
            return i;
    }
}

void EntryRowIndex::grow(const Rows &rows, qsizetype count)
{
    int bits = std::max(m_bits, 4);
    while (tooFull(count, qsizetype(1) << bits))
        ++bits;
    if (bits == m_bits)
        return;
    const QVector<quint32> old = std::exchange(m_slots, QVector<quint32>(qsizetype(1) << bits, 0));
    // Set before the rows are placed again, since home() depends on it.
    m_bits = bits;
    const qsizetype mask = m_slots.size() - 1;
    for (const quint32 v : old) {
        if (v == 0)
            continue;
        qsizetype i = home(rows.at(v - 1));
        while (m_slots.at(i) != 0)
            i = (i + 1) & mask;
        m_slots[i] = v;
    }
}

void EntryRowIndex::insert(const Rows &rows, qsizetype row)
{
    const QObject *entry = rows.at(row);
    if (const qsizetype at = slotOf(rows, entry); at >= 0) {
        // The entry is counted already, so only its row changes.
        m_slots[at] = quint32(row + 1);
        return;
    }
    grow(rows, m_size + 1);
    const qsizetype mask = m_slots.size() - 1;
    qsizetype i = home(entry);
    while (m_slots.at(i) != 0)
        i = (i + 1) & mask;
    m_slots[i] = quint32(row + 1);
    ++m_size;
}

qsizetype EntryRowIndex::find(const Rows &rows, const QObject *entry) const
{
    const qsizetype at = slotOf(rows, entry);
    return at < 0 ? -1 : qsizetype(m_slots.at(at)) - 1;
}

void EntryRowIndex::remove(const Rows &rows, qsizetype row)
{
    qsizetype i = slotOf(rows, rows.at(row));
    if (i < 0 || m_slots.at(i) != quint32(row + 1))
        return; // another row of the same entry is the one indexed
    // Backward shift: the slots after it that would not be found past the gap move into it.
    const qsizetype mask = m_slots.size() - 1;
    m_slots[i] = 0;
    for (qsizetype j = (i + 1) & mask; m_slots.at(j) != 0; j = (j + 1) & mask) {
        const qsizetype k = home(rows.at(m_slots.at(j) - 1));
        // An entry stays if its home k lies after the gap i and up to j, going round the end. With
        // 16 slots, gap 14 and j 1, home 15 stays, but home 14 moves into the gap.
        const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (stays)
            continue;
        m_slots[i] = m_slots.at(j);
        m_slots[j] = 0;
        i = j;
    }
    --m_size;
}
