#pragma once
// Undo and redo of the schedule's edits: the list commands (new, insert, copy, cut, clear,
// come back, load, empty cut buffer) and each finished edit of an entry's field. Entries a
// command may bring back stay alive while the command is on the stack, also when the cut
// buffer lets them go; the entry being measured is never changed or removed by an undo.
// While the list lives, entries of it are deleted only here (the cut buffer hands over those it
// lets go), so the commands hold plain pointers.
#include <QColor>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QUndoCommand;
class QUndoStack;
class QWidget;
class ScheduleEdit;
class ScheduleEntry;
class ScheduleList;

class ScheduleUndo : public QObject
{
    Q_OBJECT
public:
    static constexpr int UndoLimit = 100;

    explicit ScheduleUndo(ScheduleList *list);
    ~ScheduleUndo() override;

    QUndoStack *stack() const { return m_stack; }
    // No edit since the schedule was last loaded or saved (or undone back to that point).
    bool isClean() const;
    void setClean();
    // Tells the entry being measured; an undo or redo that would change it is refused.
    void setMeasured(std::function<bool(const ScheduleEntry *)> measured)
    {
        m_measured = std::move(measured);
    }
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y go to the schedule (not to a field's own text) in these
    // windows.
    void takeUndoKeysIn(QWidget *window);
    // How many entries are kept alive only for the commands on the stack, and at most how many
    // (beyond it the oldest steps let theirs go, and can no longer be undone; the newest step
    // keeps its entries, as many as they are). A schedule loaded again and again with Clear on
    // Load sends hundreds of entries here each time: the bound keeps the last loads undoable
    // without the process growing with every load.
    int keptForUndo() const { return int(m_limbo.size()); }
    static constexpr int DefaultKeptBound = 1000;
    void setKeptBound(int entries) { m_keptBound = entries; }

    // One list command: what the list and the cut buffer are before and after it. Steps
    // inside a step are part of it.
    class Step
    {
    public:
        Step(ScheduleUndo *undo, const QString &text);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        ScheduleUndo *m_undo;
    };

public slots:
    void undo();
    void redo();

signals:
    void log(const QString &msg, const QColor &c);
    // Whether there are edits since the last load or save.
    void cleanChanged(bool clean);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class KeepingCommand;
    friend class ListCommand;
    friend class EntryEditCommand;

    void beginStep(const QString &text);
    void endStep();
    // Sets the list's rows [index, index + from.size()) to `to` and the cut buffer to `cut`.
    void applyList(int index, const QList<ScheduleEntry *> &from, const QList<ScheduleEntry *> &to,
                   const QList<ScheduleEntry *> &cut);
    void applyEdit(ScheduleEntry *entry, const std::shared_ptr<const ScheduleEntry> &values);
    // The entries an undo (or redo) of `command` would change or take out of both lists, that
    // the run needs.
    bool touchesRun(const QUndoCommand *command, bool undoing) const;
    void noticeFormBuilt(ScheduleEntry *entry, ScheduleEdit *form);
    void noticeEntryChanged(ScheduleEntry *entry);
    void dispose(ScheduleEntry *entry);
    void keepWithinBound();
    void hold(const QList<ScheduleEntry *> &entries);
    void release(const QList<ScheduleEntry *> &entries);
    QString entryName(const ScheduleEntry *entry) const;
    bool isHeldByRun(const ScheduleEntry *entry) const;

    ScheduleList *m_list;
    QUndoStack *m_stack = nullptr;
    std::function<bool(const ScheduleEntry *)> m_measured;
    // A list step going on: its text and the lists as they were.
    int m_depth = 0;
    QString m_stepText;
    QList<ScheduleEntry *> m_ssBefore;
    QList<ScheduleEntry *> m_cutBefore;
    QList<ScheduleEntry *> m_pendingDispose;
    int m_applying = 0;
    bool m_cleanAtStepEnd = false;
    bool m_dying = false;
    qsizetype m_keptBound = DefaultKeptBound;
    // Raised by every change of focus, undo and list step: an edit after it is a new command.
    int m_editGeneration = 0;
    QHash<ScheduleEntry *, int> m_refs;
    // Entries in neither list, kept for the commands that may bring them back.
    QSet<ScheduleEntry *> m_limbo;
    // The values of each entry with a form as last recorded.
    QHash<const ScheduleEntry *, std::shared_ptr<const ScheduleEntry>> m_baseline;
    QList<QPointer<QWidget>> m_keyWindows;
};
