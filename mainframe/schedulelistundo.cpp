// The schedule list's side of undo (its rows and cut buffer put back as a command had them),
// and the questions asked before entries leave the cut buffer.
#include "mainframe/schedulelist.h"

#include "mainframe/cutbuffer.h"
#include "mainframe/scheduleundo.h"
#include "schedule/scheduleentry.h"
#include "widgets/entrylistarea.h"

#include <QMessageBox>
#include <QPushButton>

namespace
{
// The text is left empty because the callers set it just before opening the box. Cancel is the
// default button, so pressing Enter by habit drops no entries.
QMessageBox *question(QWidget *window, const char *objectName, const QString &title,
                      const QString &yes)
{
    auto *box = new QMessageBox(QMessageBox::Question, title, QString(),
                                QMessageBox::Yes | QMessageBox::Cancel, window);
    box->setObjectName(QLatin1String(objectName));
    box->setWindowModality(Qt::WindowModal);
    box->button(QMessageBox::Yes)->setText(yes);
    box->setDefaultButton(QMessageBox::Cancel);
    return box;
}
} // namespace

void ScheduleList::spliceSchedule(int index, int count, const QList<ScheduleEntry *> &entries)
{
    // Clamping lets positions beyond the end work: with 10 rows, index 8 and count 5 become rows 8
    // and 9, and index 12 becomes 10, which appends.
    index = qBound(0, index, int(ss.size()));
    count = qBound(0, count, int(ss.size()) - index);
    const QList<ScheduleEntry *> gone = ss.mid(index, count);
    // Numbers are one-based: the row at index 3 is remembered as 4. They are noted before the rows
    // go, as the positions are lost afterwards.
    for (int i = 0; i < count; ++i)
        m_lastNumber.insert(gone[i], index + i + 1);
    forgetForms(gone);
    if (count > 0) {
        ss.remove(index, count);
        m_area->removeRows(index, count);
    }
    if (!entries.isEmpty()) {
        ss = ss.mid(0, index) + entries + ss.mid(index);
        m_area->insertRows(index, int(entries.size()));
    }
    showSs();
}

void ScheduleList::setCutBufferEntries(const QList<ScheduleEntry *> &entries)
{
    // An unchanged buffer keeps its forms, which would otherwise be forgotten for nothing.
    if (entries == m_cutBuffer->entries())
        return;
    forgetForms(m_cutBuffer->entries());
    m_cutBuffer->setEntries(entries);
    syncCutArea();
    showSs();
}

int ScheduleList::droppedByClear() const
{
    // Two lists that together exceed MaxItems by 5, with just 3 entries not held, give 3: held
    // entries do not count as dropped.
    const qsizetype excess = m_cutBuffer->size() + ss.size() - CutBuffer::MaxItems;
    if (excess <= 0)
        return 0;
    qsizetype free = 0;
    for (const ScheduleEntry *entry : m_cutBuffer->entries() + ss)
        free += m_cutBuffer->isHeld(entry) ? 0 : 1;
    return int(qMin(excess, free));
}

void ScheduleList::askEmptyCutBuffer()
{
    int count = 0;
    for (const ScheduleEntry *entry : m_cutBuffer->entries())
        count += m_cutBuffer->isHeld(entry) ? 0 : 1;
    if (count == 0) {
        emptyCutBuffer(); // nothing goes: it only says so
        return;
    }
    if (!m_emptyQuestion) {
        m_emptyQuestion = question(m_window, "EmptyCutBufferQuestion",
                                   tr("Vimbrel / Empty Cut Buffer"), tr("Empty"));
        // Connected once, when the box is made; connecting at each call would run emptyCutBuffer
        // several times for one answer.
        connect(m_emptyQuestion, &QMessageBox::finished, this, [this](int answer) {
            if (answer == QMessageBox::Yes)
                emptyCutBuffer();
        });
    }
    m_emptyQuestion->setText(
        tr("Remove the %n entries of the cut buffer? Undo (Ctrl+Z) brings them back.", nullptr,
           count));
    m_emptyQuestion->open();
}

void ScheduleList::askLoadWithClear(const QString &fname)
{
    if (!m_clearOnLoadQuestion)
        m_clearOnLoadQuestion =
            question(m_window, "ClearOnLoadQuestion", tr("Vimbrel / Clear on Load"), tr("Load"));
    // The box is reused and its handler carries the file name: without this, a Yes would also load
    // the files asked about before.
    m_clearOnLoadQuestion->disconnect(this);
    connect(m_clearOnLoadQuestion, &QMessageBox::finished, this, [this, fname](int answer) {
        if (answer == QMessageBox::Yes)
            loadScheduleFile(fname);
    });
    // tr fills in %n from droppedByClear first; the two arg calls then replace %1 and %2.
    m_clearOnLoadQuestion->setText(
        tr("\"Clear on Load\" puts the schedule's %1 entries into the cut buffer, which keeps at "
           "most %2: %n entries are removed from it, the oldest first. Undo (Ctrl+Z) brings them "
           "back.",
           nullptr, droppedByClear())
            .arg(ss.size())
            .arg(CutBuffer::MaxItems));
    m_clearOnLoadQuestion->open();
}
