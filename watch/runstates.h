#pragma once
// Where the status service learns the run's state and each entry's: an interface, so that a
// richer source (entry states and held runs kept by the engine itself) can take the place of
// SignalRunStates, which derives them from the engine's signals as they are today.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

#include "watch/statussnapshot.h"

class RunStateSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual WatchRunState runState() const = 0;
    virtual WatchHold hold() const = 0;
    // The entries of the last run, in the order the engine counts its steps; 0 before a run.
    virtual int runSize() const = 0;
    // The step being executed; -1 when none.
    virtual int currentStep() const = 0;
    virtual WatchEntryState entryState(int step) const = 0;
    virtual QDateTime entryStart(int step) const = 0;
    virtual QDateTime entryEnd(int step) const = 0;
    virtual QString entryMessage(int step) const = 0;

signals:
    void changed();
};

class SignalRunStates : public RunStateSource
{
    Q_OBJECT
public:
    explicit SignalRunStates(QObject *parent = nullptr);

    WatchRunState runState() const override;
    WatchHold hold() const override;
    int runSize() const override { return int(m_entries.size()); }
    int currentStep() const override { return m_current; }
    WatchEntryState entryState(int step) const override;
    QDateTime entryStart(int step) const override;
    QDateTime entryEnd(int step) const override;
    QString entryMessage(int step) const override;

public slots:
    // The engine accepted a run: which of its entries take part (the Exec box).
    void noticeRunStarted(const QVector<bool> &takesPart);
    void noticeExecuting(int step);
    // `result` as the engine's entryEnded: 0 ended well, 1 error, 2 stopped.
    void noticeEntryEnded(int step, int result, const QString &message);
    void noticeFinished(bool ok);
    void noticeServerConnected(bool on);
    void noticeTargetReady(bool on);

private:
    struct Entry {
        bool takesPart = true;
        WatchEntryState state = WatchEntryState::NotYetRun;
        QDateTime start, end;
        QString message;
    };

    QVector<Entry> m_entries;
    bool m_inRun = false;
    bool m_ranOnce = false;
    bool m_endedWhole = false;
    int m_current = -1;
    bool m_server = false;
    bool m_target = false;
};
