#pragma once
// Where the status service learns the run's state and each entry's: an interface, so that the
// service does not depend on the main window. The window's own source reads the entry states
// it shows itself and the engine's holds.
#include <QDateTime>
#include <QObject>
#include <QString>

#include "watch/statussnapshot.h"

class RunStateSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual WatchRunState runState() const = 0;
    virtual WatchHold hold() const = 0;
    // What the engine says it waits for while it holds; empty when it does not.
    virtual QString heldWhy() const = 0;
    // The entries of the last run, in the order the engine counts its steps; 0 before a run.
    virtual int runSize() const = 0;
    // The step of `entry` in the last run; -1 when it took no part in it.
    virtual int stepOf(const QObject *entry) const = 0;
    // The step being executed; -1 when none.
    virtual int currentStep() const = 0;
    virtual WatchEntryState entryState(int step) const = 0;
    virtual QDateTime entryStart(int step) const = 0;
    virtual QDateTime entryEnd(int step) const = 0;
    virtual QString entryMessage(int step) const = 0;

signals:
    // Anything may have changed: the run's list, every entry's state.
    void changed();
    // The run's state, its hold or its list changed; each entry whose state changed with it is
    // told by entryChanged.
    void runChanged();
    // Only the state of `entry` changed, or which entry is measured (null: none now).
    void entryChanged(const QObject *entry);
};
