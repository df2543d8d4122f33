#pragma once
// The status service's run and entry states as the main window has them: each entry's state,
// times and message from the window's RunProgress (so the page and the window always agree),
// and the hold from the engine's runHeld. Nothing is polled; every change is told by a signal.
#include <QPointer>
#include <functional>

#include "mainframe/runprogress.h"
#include "watch/runstates.h"

class ProgressRunStates : public RunStateSource
{
    Q_OBJECT
public:
    explicit ProgressRunStates(RunProgress *progress, QObject *parent = nullptr);

    // Whether an entry takes part in a run (the Exec box); one that does not and has not run
    // is "skipped". Every entry takes part unless told otherwise.
    void setTakesPart(std::function<bool(const QObject *)> takesPart);

    WatchRunState runState() const override;
    WatchHold hold() const override;
    QString heldWhy() const override { return m_heldWhy; }
    int runSize() const override;
    int stepOf(const QObject *entry) const override;
    int currentStep() const override;
    WatchEntryState entryState(int step) const override;
    QDateTime entryStart(int step) const override;
    QDateTime entryEnd(int step) const override;
    QString entryMessage(int step) const override;

    static WatchEntryState watchState(RunProgress::EntryState state);

public slots:
    // The engine's runHeld: why it holds, empty when it no longer does.
    void noticeRunHeld(const QString &why);

private:
    bool takesPart(const QObject *entry) const
    {
        return !entry || !m_takesPart || m_takesPart(entry);
    }

    QPointer<RunProgress> m_progress;
    std::function<bool(const QObject *)> m_takesPart;
    QString m_heldWhy;
};
