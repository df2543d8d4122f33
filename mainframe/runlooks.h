#pragma once
// Colours the run's entries as the published run state tells: the open entry as measuring, each
// entry that ended as it ended. The last run's looks stay until a new run's state comes. Each
// state changes only the looks of the entries it moved.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "exec/runstate.h"
#include "mainframe/runprogress.h"

class QWidget;

// What a run state shows of the entry at `step` of its run.
struct EntryRunLook {
    RunProgress::EntryState state = RunProgress::EntryState::NotRun;
    QString message;
    RunProgress::EndNote note = RunProgress::EndNote::None;

    static EntryRunLook of(const RunState &state, qsizetype step);
};

class RunLooks : public QObject
{
    Q_OBJECT
public:
    // The entry at `step` of the run's list (null: none or deleted); the form it shows in, if
    // built.
    using EntryAt = std::function<QObject *(qsizetype step)>;
    using FormOf = std::function<QWidget *(QObject *entry)>;

    RunLooks(EntryAt entryAt, FormOf formOf, QObject *parent = nullptr);

    // The look of the entry at `step` as of the last state, for a form built since.
    EntryRunLook lookOf(qsizetype step) const { return EntryRunLook::of(m_state, step); }

public slots:
    void follow(const RunState &state);

private:
    void show(qsizetype step);

    EntryAt m_entryAt;
    FormOf m_formOf;
    RunState m_state;
    QHash<qsizetype, QPointer<QObject>> m_shown; // the entries of this run with a look
};
