/*
 * Records changes of the schedule and of entry fields as commands on a QUndoStack and plays them
 * back. The outermost Step copies both lists when it begins and, when it ends, pushes what
 * differs; field edits are found by comparing a changed entry with its baseline snapshot. The
 * change is already in place when its command is pushed. Commands count references on their
 * entries, and an entry in limbo, out of both lists, is deleted once no command counts it. While
 * m_depth or m_applying is above zero, entry changes just refresh the baseline.
 */
#include "mainframe/scheduleundo.h"

#include "mainframe/cutbuffer.h"
#include "mainframe/schedulelist.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleentry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>

namespace
{
constexpr int EntryEditId = 1;

QSet<ScheduleEntry *> setOf(const QList<ScheduleEntry *> &a, const QList<ScheduleEntry *> &b)
{
    QSet<ScheduleEntry *> s(a.cbegin(), a.cend());
    for (ScheduleEntry *e : b)
        s.insert(e);
    return s;
}

bool isUndoKey(const QKeyEvent *key)
{
    // The platform may bind Redo to just one of Ctrl+Y and Ctrl+Shift+Z; the explicit tests take
    // both everywhere.
    const QKeyCombination combo = key->keyCombination();
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           combo == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
           combo == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}
} // namespace

// A command that keeps entries alive for its undo and redo; once spent it lets them go and can
// no longer be undone.
class KeepingCommand : public QUndoCommand
{
public:
    KeepingCommand(ScheduleUndo *undo, const QString &text) : QUndoCommand(text), m_undo(undo) {}
    void spend()
    {
        // The entries are released once: keepWithinBound may spend a command long before its
        // destructor comes here again.
        if (!std::exchange(m_spent, true))
            m_undo->release(kept());
    }
    bool isSpent() const { return m_spent; }

protected:
    virtual QList<ScheduleEntry *> kept() const = 0;
    // Calls the virtual kept(), so it has to run from the derived constructor. For the same reason
    // the derived destructors call spend(), while their own lists still exist.
    void keep() { m_undo->hold(kept()); }
    ScheduleUndo *m_undo;

private:
    bool m_spent = false;
};

// A change of the list and the cut buffer: the rows [index, index + removed) became `added`,
// and the cut buffer went from one list to the other.
class ListCommand : public KeepingCommand
{
public:
    ListCommand(ScheduleUndo *undo, const QString &text, int index,
                const QList<ScheduleEntry *> &removed, const QList<ScheduleEntry *> &added,
                const QList<ScheduleEntry *> &cutBefore, const QList<ScheduleEntry *> &cutAfter)
        : KeepingCommand(undo, text), m_index(index), m_removed(removed), m_added(added),
          m_cutBefore(cutBefore), m_cutAfter(cutAfter)
    {
        keep();
    }
    ~ListCommand() override { spend(); }

    void redo() override
    {
        // QUndoStack::push calls redo at once, so the first call has to leave the lists alone.
        if (m_done) // done already, as the operator did it
            m_undo->applyList(m_index, m_removed, m_added, m_cutAfter);
        m_done = true;
    }
    void undo() override { m_undo->applyList(m_index, m_added, m_removed, m_cutBefore); }

    // The entries that undoing (or redoing) takes out of both lists.
    QSet<ScheduleEntry *> leaving(bool undoing) const
    {
        // Undoing a new entry X: it is in m_added and in neither earlier list, so it leaves.
        // Undoing a cut of X: it goes from m_cutAfter back to m_removed, so it does not.
        QSet<ScheduleEntry *> from =
            undoing ? setOf(m_added, m_cutAfter) : setOf(m_removed, m_cutBefore);
        const QSet<ScheduleEntry *> to =
            undoing ? setOf(m_removed, m_cutBefore) : setOf(m_added, m_cutAfter);
        return from.subtract(to);
    }

protected:
    QList<ScheduleEntry *> kept() const override
    {
        // A cut entry stands in both m_removed and m_cutAfter and is counted twice. The lists stay
        // as constructed, so release gives back exactly what hold took.
        return m_removed + m_added + m_cutBefore + m_cutAfter;
    }

private:
    int m_index;
    QList<ScheduleEntry *> m_removed, m_added, m_cutBefore, m_cutAfter;
    bool m_done = false;
};

// One finished edit of an entry's field (keystrokes in one field, without leaving it, merge).
class EntryEditCommand : public KeepingCommand
{
public:
    EntryEditCommand(ScheduleUndo *undo, const QString &text, ScheduleEntry *entry,
                     std::shared_ptr<const ScheduleEntry> before,
                     std::shared_ptr<const ScheduleEntry> after, const QString &field,
                     int generation)
        : KeepingCommand(undo, text), m_entry(entry), m_before(std::move(before)),
          m_after(std::move(after)), m_field(field), m_generation(generation)
    {
        keep();
    }
    ~EntryEditCommand() override { spend(); }

    int id() const override { return EntryEditId; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = static_cast<const EntryEditCommand *>(other);
        // The generation keeps two visits to one field apart. An edit with an empty field name
        // stays a step of its own.
        if (o->m_entry != m_entry || m_field.isEmpty() || o->m_field != m_field ||
            o->m_generation != m_generation)
            return false;
        // m_before stays that of the first edit, so one undo takes back the whole run of
        // keystrokes.
        m_after = o->m_after;
        // Typing that ends where it began, such as "a" to "ab" and back to "a", leaves nothing to
        // undo; the stack drops a command that became obsolete in a merge.
        setObsolete(m_before->sameValuesAs(*m_after));
        return true;
    }
    void redo() override
    {
        if (m_done)
            m_undo->applyEdit(m_entry, m_after);
        m_done = true;
    }
    void undo() override { m_undo->applyEdit(m_entry, m_before); }
    ScheduleEntry *entry() const { return m_entry; }

protected:
    QList<ScheduleEntry *> kept() const override { return {m_entry}; }

private:
    ScheduleEntry *m_entry;
    std::shared_ptr<const ScheduleEntry> m_before, m_after;
    QString m_field; // what was edited: the field with the focus, or the columns changed
    int m_generation;
    bool m_done = false;
};

ScheduleUndo::ScheduleUndo(ScheduleList *list) : QObject(list), m_list(list)
{
    m_stack = new QUndoStack(this);
    // Qt accepts a limit only while the stack is empty. A step pushed out by the limit is deleted,
    // and so releases its entries.
    m_stack->setUndoLimit(UndoLimit);
    connect(m_stack, &QUndoStack::cleanChanged, this, &ScheduleUndo::cleanChanged);
    list->cutBuffer()->setDisposer([this](ScheduleEntry *entry) { dispose(entry); });
    connect(list, &ScheduleList::formBuilt, this, &ScheduleUndo::noticeFormBuilt);
    // Leaving a field ends its run of merged keystrokes, even when the focus comes back to it
    // later.
    connect(qApp, &QApplication::focusChanged, this, [this] { ++m_editGeneration; });
    connect(list, &ScheduleList::saved, this, &ScheduleUndo::setClean);
    // A schedule that is now a file's entries alone is as that file has it.
    connect(list, &ScheduleList::fileLoaded, this, [this](const QString &, bool whole) {
        if (!whole)
            return;
        // Inside a step the command is not pushed yet; a clean mark set now would be left behind
        // by the push in endStep.
        if (m_depth > 0)
            m_cleanAtStepEnd = true;
        else
            setClean();
    });
}

ScheduleUndo::~ScheduleUndo()
{
    // The commands go without freeing entries: the list's owner frees them all.
    m_dying = true;
    // Deleted here and not as a child by ~QObject: the command destructors call release, which
    // reads m_dying, a member that would be gone by then.
    delete m_stack;
    m_stack = nullptr;
    if (qApp)
        qApp->removeEventFilter(this);
}

bool ScheduleUndo::isClean() const
{
    return m_stack->isClean();
}

void ScheduleUndo::setClean()
{
    m_stack->setClean();
}

void ScheduleUndo::takeUndoKeysIn(QWidget *window)
{
    if (m_keyWindows.isEmpty())
        qApp->installEventFilter(this);
    m_keyWindows.append(window);
}

bool ScheduleUndo::eventFilter(QObject *watched, QEvent *event)
{
    // A field would take these keys for its own text: here they undo the schedule's edits,
    // the field's typing among them.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        isUndoKey(static_cast<QKeyEvent *>(event))) {
        QWidget *window = static_cast<QWidget *>(watched)->window();
        // A window destroyed meanwhile leaves a null QPointer, which matches nothing.
        for (const QPointer<QWidget> &w : std::as_const(m_keyWindows)) {
            if (w == window) {
                // With the override ignored, Qt goes on to try the key as a shortcut; returning
                // true keeps the field from seeing the event and claiming the key.
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- list steps ----

ScheduleUndo::Step::Step(ScheduleUndo *undo, const QString &text) : m_undo(undo)
{
    if (m_undo)
        m_undo->beginStep(text);
}

ScheduleUndo::Step::~Step()
{
    if (m_undo)
        m_undo->endStep();
}

void ScheduleUndo::beginStep(const QString &text)
{
    // The depth rises even when nothing is recorded, because endStep lowers it in every case.
    // Nested steps join the outermost one, under its text.
    if (m_depth++ > 0 || m_applying > 0)
        return;
    m_stepText = text;
    m_ssBefore = m_list->entries();
    m_cutBefore = m_list->cutBufferEntries();
}

void ScheduleUndo::endStep()
{
    if (--m_depth > 0 || m_applying > 0)
        return;
    ++m_editGeneration;
    const QList<ScheduleEntry *> before = std::exchange(m_ssBefore, {});
    const QList<ScheduleEntry *> cutBefore = std::exchange(m_cutBefore, {});
    const QList<ScheduleEntry *> &after = m_list->entries();
    const QList<ScheduleEntry *> cutAfter = m_list->cutBufferEntries();
    const qsizetype nb = before.size(), na = after.size();
    // Example: A B C D becoming A X D gives head 1 and tail 1, so B C is removed and X added at
    // index 1.
    qsizetype head = 0;
    while (head < nb && head < na && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // The bounds leave out the rows already in head, so none is counted from both ends: in an
    // unchanged list head takes them all and tail stays 0.
    while (tail < nb - head && tail < na - head && before[nb - 1 - tail] == after[na - 1 - tail])
        ++tail;
    const QList<ScheduleEntry *> removed = before.mid(head, nb - head - tail);
    const QList<ScheduleEntry *> added = after.mid(head, na - head - tail);
    // A step that changed nothing is not pushed, since a push would also throw away the steps that
    // can be redone.
    if (!removed.isEmpty() || !added.isEmpty() || cutBefore != cutAfter)
        m_stack->push(
            new ListCommand(this, m_stepText, int(head), removed, added, cutBefore, cutAfter));
    if (std::exchange(m_cleanAtStepEnd, false))
        setClean();
    keepWithinBound();
    // Entries the cut buffer let go during the step: kept when the command may bring them back.
    const QList<ScheduleEntry *> pending = std::exchange(m_pendingDispose, {});
    // This waits for the push, which counts the new command's references. An entry that
    // keepWithinBound has just let go is out of m_limbo and is not deleted again.
    for (ScheduleEntry *entry : pending) {
        if (m_refs.value(entry) == 0 && m_limbo.remove(entry))
            entry->deleteLater();
    }
}

void ScheduleUndo::dispose(ScheduleEntry *entry)
{
    m_limbo.insert(entry);
    // During a step the command that may name this entry does not exist yet, so a count of 0
    // proves nothing; endStep decides.
    if (m_depth > 0)
        m_pendingDispose.append(entry);
    else if (m_refs.value(entry) == 0 && m_limbo.remove(entry))
        entry->deleteLater();
}

void ScheduleUndo::hold(const QList<ScheduleEntry *> &entries)
{
    for (ScheduleEntry *entry : entries)
        ++m_refs[entry];
}

void ScheduleUndo::release(const QList<ScheduleEntry *> &entries)
{
    if (m_dying)
        return;
    for (ScheduleEntry *entry : entries) {
        auto it = m_refs.find(entry);
        if (it == m_refs.end() || --it.value() > 0)
            continue;
        m_refs.erase(it);
        // An entry outside m_limbo is still in use and merely loses its count.
        if (m_limbo.remove(entry))
            entry->deleteLater();
    }
}

void ScheduleUndo::applyList(int index, const QList<ScheduleEntry *> &from,
                             const QList<ScheduleEntry *> &to, const QList<ScheduleEntry *> &cut)
{
    ++m_applying;
    // Copied before the buffer is replaced, so that the entries it loses can be found below.
    const QList<ScheduleEntry *> cutNow = m_list->cutBufferEntries();
    const QList<ScheduleEntry *> &ss = m_list->entries();
    // Out of the list first, then the cut buffer, then into the list: no entry is in both.
    if (index <= ss.size() && ss.mid(index, from.size()) == from) {
        m_list->spliceSchedule(index, int(from.size()), {});
    } else {
        // The list was changed by other means meanwhile: the entries go from where they are.
        for (ScheduleEntry *entry : from) {
            const qsizetype i = m_list->entries().indexOf(entry);
            if (i >= 0)
                m_list->spliceSchedule(int(i), 1, {});
        }
    }
    m_list->setCutBufferEntries(cut);
    // After other changes the list may be shorter than index; the entries then go to the bottom.
    m_list->spliceSchedule(int(qMin<qsizetype>(index, m_list->entries().size())), 0, to);
    const QSet<ScheduleEntry *> kept = setOf(to, cut);
    // Nothing is deleted here: the command being played still counts its entries, and release
    // frees those in limbo when the last count goes.
    for (ScheduleEntry *entry : setOf(from, cutNow)) {
        if (!kept.contains(entry))
            m_limbo.insert(entry);
    }
    for (ScheduleEntry *entry : kept)
        m_limbo.remove(entry);
    --m_applying;
}

void ScheduleUndo::applyEdit(ScheduleEntry *entry,
                             const std::shared_ptr<const ScheduleEntry> &values)
{
    ++m_applying;
    entry->restoreFrom(*values);
    // Entries without a baseline get none here: noticeFormBuilt takes a baseline as the sign that
    // the signals are connected, and would leave such an entry unwatched.
    if (m_baseline.contains(entry))
        m_baseline.insert(entry, values);
    --m_applying;
}

// ---- field edits ----

void ScheduleUndo::noticeFormBuilt(ScheduleEntry *entry, ScheduleEdit *form)
{
    if (!m_baseline.contains(entry)) {
        m_baseline.insert(entry, std::shared_ptr<const ScheduleEntry>(entry->snapshot()));
        connect(entry, &ScheduleEntry::changed, this, [this, entry] { noticeEntryChanged(entry); });
        connect(entry, &QObject::destroyed, this, [this, entry] { m_baseline.remove(entry); });
    }
    // A form that goes (scrolled away, the entry moved) leaves an entry nobody edits.
    connect(form, &QObject::destroyed, this, [this, entry] {
        // The entry may have a newer form already, and then stays watched. For a destroyed entry
        // the baseline is gone, so remove returns false and disconnect does not touch the dead
        // pointer. Connections left in place would be doubled by the next form.
        if (!m_list->builtForm(entry) && m_baseline.remove(entry))
            disconnect(entry, nullptr, this, nullptr);
    });
}

void ScheduleUndo::noticeEntryChanged(ScheduleEntry *entry)
{
    auto it = m_baseline.find(entry);
    if (it == m_baseline.end())
        return;
    if (m_depth > 0 || m_applying > 0) {
        // The list's own commands change entries too (copy, load): not an edit of its own.
        it.value() = std::shared_ptr<const ScheduleEntry>(entry->snapshot());
        return;
    }
    if (entry->sameValuesAs(*it.value()))
        return;
    std::shared_ptr<const ScheduleEntry> after(entry->snapshot());
    // The new snapshot becomes the baseline, so the next edit is measured from here.
    std::shared_ptr<const ScheduleEntry> before = std::exchange(it.value(), after);
    ScheduleEdit *form = m_list->builtForm(entry);
    QWidget *focus = QApplication::focusWidget();
    QString what = tr("Edit");
    QString field;
    if (form && focus && form->isAncestorOf(focus)) {
        // The widget's address just tells fields apart in mergeWith; it is not turned back into a
        // pointer.
        field = QString::number(quintptr(focus), 16);
        if (!focus->accessibleName().isEmpty())
            what = focus->accessibleName();
    } else {
        // Edited without the focus (an accessibility tool, a script): the columns tell.
        const QStringList a = before->toRow(), b = after->toRow();
        // Changes in columns 2 and 5 give "2,5,". Beyond the end of the shorter row, value returns
        // an empty string, so rows of unequal length can be compared.
        for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i))
                field += QString::number(i) + QLatin1Char(',');
        }
    }
    //: An undo step: the field edited (%1) and the entry (%2)
    const QString text = tr("%1 of %2").arg(what, entryName(entry));
    m_stack->push(new EntryEditCommand(this, text, entry, std::move(before), std::move(after),
                                       field, m_editGeneration));
}

QString ScheduleUndo::entryName(const ScheduleEntry *entry) const
{
    // Looked up when the edit is made: the step's text keeps this number even if the entry moves
    // later.
    const qsizetype row = m_list->entries().indexOf(const_cast<ScheduleEntry *>(entry));
    return row >= 0 ? tr("entry %1").arg(row + 1) : tr("an entry of the cut buffer");
}

void ScheduleUndo::keepWithinBound()
{
    if (m_limbo.size() <= m_keptBound)
        return;
    // The oldest steps let their entries go first; the newest one keeps them whatever they are.
    QString spentText;
    // With the stack's index at 5, steps 0 to 3 may be spent, but not step 4 or those waiting for
    // redo. Spending one step may free nothing while another counts the same entries, so the loop
    // goes on.
    for (int i = 0; i < m_stack->index() - 1 && m_limbo.size() > m_keptBound; ++i) {
        auto *command =
            static_cast<KeepingCommand *>(const_cast<QUndoCommand *>(m_stack->command(i)));
        if (command->isSpent())
            continue;
        command->spend();
        spentText = command->text();
    }
    if (!spentText.isEmpty())
        emit log(tr("Undo keeps at most %1 entries that are in neither the schedule nor the cut "
                    "buffer: the steps up to \"%2\" can no longer be undone.")
                     .arg(m_keptBound)
                     .arg(spentText),
                 Qt::black);
}

// ---- undo and redo ----

bool ScheduleUndo::isHeldByRun(const ScheduleEntry *entry) const
{
    return m_list->cutBuffer()->isHeld(entry);
}

bool ScheduleUndo::touchesRun(const QUndoCommand *command, bool undoing) const
{
    if (const auto *edit = dynamic_cast<const EntryEditCommand *>(command))
        return m_measured && m_measured(edit->entry());
    if (const auto *change = dynamic_cast<const ListCommand *>(command)) {
        // Entries that merely move between the list and the cut buffer are not in this set and do
        // not block the step.
        for (ScheduleEntry *entry : change->leaving(undoing)) {
            if (isHeldByRun(entry) || (m_measured && m_measured(entry)))
                return true;
        }
    }
    return false;
}

void ScheduleUndo::undo()
{
    if (!m_stack->canUndo())
        return;
    const QUndoCommand *command = m_stack->command(m_stack->index() - 1);
    // The stack undoes in order, so a spent step also bars the way to the steps before it.
    if (static_cast<const KeepingCommand *>(command)->isSpent()) {
        emit log(tr("Undo refused: \"%1\" can no longer be undone; its entries were let go to "
                    "free memory.")
                     .arg(command->text()),
                 Qt::red);
        return;
    }
    if (touchesRun(command, true)) {
        emit log(tr("Undo refused: \"%1\" would change or remove an entry the run still "
                    "measures.")
                     .arg(command->text()),
                 Qt::red);
        return;
    }
    // Typing after an undo thus starts a step of its own and does not merge into the command now
    // on top.
    ++m_editGeneration;
    const QString text = command->text();
    m_stack->undo();
    emit log(tr("Undone: %1.").arg(text), Qt::black);
}

void ScheduleUndo::redo()
{
    if (!m_stack->canRedo())
        return;
    // No isSpent test is needed: keepWithinBound spends steps below the index, and undo refuses
    // those, so none reaches the redo side.
    const QUndoCommand *command = m_stack->command(m_stack->index());
    if (touchesRun(command, false)) {
        emit log(tr("Redo refused: \"%1\" would change or remove an entry the run still "
                    "measures.")
                     .arg(command->text()),
                 Qt::red);
        return;
    }
    ++m_editGeneration;
    const QString text = command->text();
    m_stack->redo();
    emit log(tr("Redone: %1.").arg(text), Qt::black);
}
