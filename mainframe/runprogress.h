#pragma once
// What the current or last run did to each of its entries: measuring now, ended well, ended
// in error, stopped by the operator, or not yet run. Fed by the engine's signals and its
// published state (queued, in the GUI thread) and kept until the next Start; entries are known by
// object, so edits of the list during the run change nothing here. Read by the main window's
// run controls and the entries' looks (for the run's list), and by anything else that reports on
// the run.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

struct RunState;

class RunProgress : public QObject
{
    Q_OBJECT
public:
    enum class EntryState { NotRun, Measuring, EndedWell, EndedWithError, Stopped };
    Q_ENUM(EntryState)

    explicit RunProgress(QObject *parent = nullptr);

    // NotRun for an entry this run has not ended or does not hold.
    EntryState state(const QObject *entry) const;
    // Why the entry ended in error; empty otherwise.
    QString message(const QObject *entry) const;
    // How an entry that ended well came to its end beyond its state.
    enum class EndNote { None, Released, MeasuredAgain };
    EndNote endNote(const QObject *entry) const;
    // The entry being measured; null between entries and while no run goes on.
    QObject *current() const { return m_current; }
    // From the engine's "executing" to its "finished".
    bool isRunning() const { return m_running; }
    // The run's entries as the engine counts them (the schedule at Start); deleted ones are null.
    QList<QObject *> runEntries() const;
    bool holds(const QObject *entry) const { return indexOf(entry) >= 0; }
    // The entry's place in the run's list, as the engine's steps count; -1 when it has none.
    qsizetype stepOf(const QObject *entry) const { return indexOf(entry); }
    // The entry at `step` of the run's list; null for a deleted one or a step beyond it.
    QObject *entryAt(qsizetype step) const;
    qsizetype runSize() const { return m_items.size(); }
    // When the entry's measurement began (its last "executing") and when it ended; invalid
    // when it has not.
    QDateTime startedAt(const QObject *entry) const;
    QDateTime endedAt(const QObject *entry) const;
    // How the engine's last "finished" of this run went; None while the run goes on or before it.
    enum class RunEnd { None, Ok, Error };
    RunEnd runEnd() const { return m_runEnd; }
    // The state as a fixed English word ("ended well"), for logs and other programs.
    static QString stateName(EntryState state);

public slots:
    void noticeRunStarted(QList<QObject *> entries);
    void noticeExecuting(int step);
    // `result` as the engine's EntryEnd: 0 ended well, 1 error, 2 stopped.
    void noticeEntryEnded(int step, int result, QString message);
    void noticeFinished(bool ok);
    // Every entry back to "not yet run" (a new Start). The run's list stays until the engine
    // accepts another run: until then it is the list a Resume goes on with.
    void clear();
    // Each entry's end as the published run state tells it, once per end of the run.
    void noticeRunState(const RunState &state);

signals:
    // The engine accepted a run: runEntries() is its list, every entry not yet run.
    void runStarted();
    void entryStateChanged(QObject *entry, RunProgress::EntryState state);
    // The entry being measured changed (null: none).
    void currentChanged(QObject *entry);
    void runningChanged(bool running);

private:
    struct Item {
        QPointer<QObject> entry;
        EntryState state = EntryState::NotRun;
        QString message;
        EndNote note = EndNote::None;
        QDateTime start, end;
    };
    qsizetype indexOf(const QObject *entry) const;
    void setState(qsizetype step, EntryState state, const QString &message = QString());
    void setCurrent(QObject *entry);
    void setRunning(bool running);

    QList<Item> m_items;
    QHash<const QObject *, qsizetype> m_index; // each entry's step in m_items
    QPointer<QObject> m_current;
    bool m_running = false;
    RunEnd m_runEnd = RunEnd::None;
    int m_seenRun = -1; // the run and the count of its ends that noticeRunState last saw
    int m_seenEnd = 0;
};
