#include "mainframe/cutbuffer.h"

#include "schedule/scheduleentry.h"

CutBuffer::CutBuffer(std::function<bool(const ScheduleEntry *)> held, QObject *parent)
    : QObject(parent), m_held(std::move(held))
{
}

CutBuffer::~CutBuffer() = default;

QList<ScheduleEntry *> CutBuffer::entries() const
{
    QList<ScheduleEntry *> all;
    all.reserve(m_items.size());
    for (const QPointer<ScheduleEntry> &item : m_items) {
        if (item)
            all.append(item.data());
    }
    return all;
}

ScheduleEntry *CutBuffer::fromNewest(qsizetype i) const
{
    return i >= 0 && i < m_items.size() ? m_items.at(m_items.size() - 1 - i).data() : nullptr;
}

QList<QStringList> CutBuffer::rows() const
{
    QList<QStringList> all;
    for (const QPointer<ScheduleEntry> &item : m_items) {
        if (item)
            all.append(item->toRow());
    }
    return all;
}

bool CutBuffer::contains(const ScheduleEntry *entry) const
{
    for (const QPointer<ScheduleEntry> &item : m_items) {
        if (entry && item == entry)
            return true;
    }
    return false;
}

void CutBuffer::append(ScheduleEntry *entry, bool keepBounds)
{
    if (!entry)
        return;
    m_items.append(QPointer<ScheduleEntry>(entry));
    if (keepBounds)
        keepToBounds();
}

ScheduleEntry *CutBuffer::takeLast()
{
    // An entry deleted elsewhere leaves nothing to take back.
    while (!m_items.isEmpty() && !m_items.last())
        m_items.removeLast();
    return m_items.isEmpty() ? nullptr : m_items.takeLast().data();
}

int CutBuffer::empty()
{
    QList<QPointer<ScheduleEntry>> kept, gone;
    for (const QPointer<ScheduleEntry> &item : std::as_const(m_items))
        (item && m_held && m_held(item.data()) ? kept : gone).append(item);
    m_items = kept;
    discard(gone);
    return int(gone.size());
}

void CutBuffer::keepToBounds()
{
    QList<QPointer<ScheduleEntry>> gone;
    for (qsizetype i = 0; m_items.size() > MaxItems && i < m_items.size();) {
        ScheduleEntry *entry = m_items.at(i).data();
        if (entry && m_held && m_held(entry)) {
            ++i;
            continue;
        }
        gone.append(m_items.takeAt(i));
    }
    if (!gone.isEmpty())
        emit dropped(int(gone.size()));
    discard(gone);
}

void CutBuffer::discard(const QList<QPointer<ScheduleEntry>> &entries)
{
    if (entries.isEmpty())
        return;
    // The forms that show them go first; the entries later, not now: one of those forms may
    // have sent the signal that led here.
    emit removed();
    for (const QPointer<ScheduleEntry> &entry : entries) {
        if (entry && m_dispose)
            m_dispose(entry.data());
        else if (entry)
            entry->deleteLater();
    }
}

void CutBuffer::setEntries(const QList<ScheduleEntry *> &entries)
{
    m_items.clear();
    for (ScheduleEntry *entry : entries)
        m_items.append(QPointer<ScheduleEntry>(entry));
}
