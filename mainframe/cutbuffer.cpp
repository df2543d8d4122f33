#include "mainframe/cutbuffer.h"

#include <QGridLayout>
#include <QLabel>

#include "schedule/scheduleedit.h"

namespace {
// Out of the window's layout at once, deleted later: it may be the sender of the signal that brought it here.
void letGo(QWidget *entry)
{
    entry->hide();
    entry->setParent(nullptr);
    entry->deleteLater();
}

// Columns of a schedule row (see the schedule file): holder, sample, comment, reference, data file, element, edge.
constexpr int HolderColumn = 0, SampleColumn = 1, FileColumn = 4, ElementColumn = 5, EdgeColumn = 6;
} // namespace

CutBuffer::CutBuffer(std::function<ScheduleEdit *()> make, std::function<bool(const ScheduleEdit *)> held,
                     QWidget *shownIn, QObject *parent)
    : QObject(parent), m_make(std::move(make)), m_held(std::move(held)), m_shownIn(shownIn)
{
}

CutBuffer::~CutBuffer()
{
    for (Item &item : m_items)
        delete item.label; // entries go with the window that shows them
}

QList<ScheduleEdit *> CutBuffer::entries() const
{
    QList<ScheduleEdit *> live;
    for (const Item &item : m_items) {
        if (item.entry)
            live.append(item.entry.data());
    }
    return live;
}

QList<QStringList> CutBuffer::rows() const
{
    QList<QStringList> all;
    for (const Item &item : m_items)
        all.append(item.entry ? item.entry->toRow() : item.row);
    return all;
}

bool CutBuffer::contains(const ScheduleEdit *entry) const
{
    for (const Item &item : m_items) {
        if (entry && item.entry == entry)
            return true;
    }
    return false;
}

void CutBuffer::append(ScheduleEdit *entry, bool keepBounds)
{
    if (!entry)
        return;
    m_items.append(Item{QPointer<ScheduleEdit>(entry), QStringList(), nullptr, true});
    if (keepBounds)
        keepToBounds();
}

ScheduleEdit *CutBuffer::takeLast()
{
    // An entry deleted elsewhere leaves nothing to take back.
    while (!m_items.isEmpty() && !m_items.last().entry && !m_items.last().label)
        m_items.removeLast();
    if (m_items.isEmpty())
        return nullptr;
    Item item = m_items.takeLast();
    if (item.entry)
        return item.entry.data();
    delete item.label;
    ScheduleEdit *entry = m_make ? m_make() : nullptr;
    if (entry) {
        entry->fromRow(item.row);
        entry->Exec->setChecked(item.exec);
    }
    return entry;
}

int CutBuffer::empty()
{
    int removed = 0;
    QList<Item> kept;
    for (Item &item : m_items) {
        if (item.entry && m_held && m_held(item.entry.data())) {
            kept.append(item);
        } else {
            discard(item);
            ++removed;
        }
    }
    m_items = kept;
    return removed;
}

void CutBuffer::keepToBounds()
{
    // The newest LiveAtMost stay entries, those the run holds too; the rest become rows.
    int live = 0;
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        Item &item = m_items[i];
        if (!item.entry)
            continue;
        if (m_held && m_held(item.entry.data()))
            continue;
        if (++live > LiveAtMost)
            toRow(item);
    }
    int gone = 0;
    for (qsizetype i = 0; m_items.size() > MaxItems && i < m_items.size();) {
        Item &item = m_items[i];
        if (item.entry && m_held && m_held(item.entry.data())) {
            ++i;
            continue;
        }
        discard(item);
        m_items.removeAt(i);
        ++gone;
    }
    if (gone > 0)
        emit dropped(gone);
}

void CutBuffer::layOut(QGridLayout *layout) const
{
    const qsizetype n = m_items.size();
    for (qsizetype i = 0; i < n; ++i) {
        const Item &item = m_items[n - 1 - i];
        QWidget *shown = item.entry ? static_cast<QWidget *>(item.entry.data()) : item.label;
        if (shown)
            layout->addWidget(shown, int(i), 0);
    }
}

void CutBuffer::toRow(Item &item)
{
    ScheduleEdit *entry = item.entry.data();
    item.row = entry->toRow();
    item.exec = entry->Exec->isChecked();
    item.label = labelFor(item.row);
    item.entry = nullptr;
    letGo(entry);
}

void CutBuffer::discard(Item &item)
{
    if (ScheduleEdit *entry = item.entry.data())
        letGo(entry);
    delete item.label;
    item.label = nullptr;
    item.entry = nullptr;
}

QLabel *CutBuffer::labelFor(const QStringList &row) const
{
    const QString text = tr("Holder %1 · %2 · %3 %4 · %5")
                             .arg(row.value(HolderColumn), row.value(SampleColumn), row.value(ElementColumn),
                                  row.value(EdgeColumn), row.value(FileColumn));
    auto *label = new QLabel(text, m_shownIn);
    label->setFrameShape(QFrame::StyledPanel);
    label->setToolTip(tr("Kept as its values; Insert Up, Insert Down or Come Back at Bottom makes it an entry again."));
    return label;
}
