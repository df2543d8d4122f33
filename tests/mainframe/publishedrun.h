#pragma once
// Plays the engine's side of a run to the window: each signal the engine sends and the state it
// publishes, in the engine's order and queued as the engine's are.
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>
#include <QTest>

#include <atomic>
#include <memory>

#include "exec/exec.h"
#include "exec/runstate.h"
#include "mainframe/body.h"

// The engine's own states from its start-up come first: one arriving later would pass for a
// state of the test's run.
inline void waitForEngineStartUp(Exec *engine)
{
    auto settled = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        engine, [settled] { *settled = true; }, Qt::QueuedConnection);
    QTest::qWaitFor([settled] { return settled->load(); }, 30000);
    QCoreApplication::processEvents();
}

class PublishedRun
{
public:
    explicit PublishedRun(Body *body) : m_engine(body->engine()) { waitForEngineStartUp(m_engine); }

    // The run's list, then the first state of a new run.
    void start(const QList<QObject *> &entries)
    {
        emit m_engine->runStarted(entries);
        ++m_state.runNumber;
        m_state.running = true;
        m_state.currentEntry = -1;
        m_state.endedEntry = -1;
        m_state.endedMessage.clear();
        m_state.endNumber = 0;
        publish();
    }
    // The entry at `step` starts (a Resume goes on with the run too).
    void open(int step)
    {
        emit m_engine->executing(step);
        m_state.running = true;
        m_state.currentEntry = step;
        publish();
    }
    void end(int step, int result, const QString &message = QString())
    {
        emit m_engine->entryEnded(step, result, message);
        m_state.currentEntry = -1;
        m_state.endedEntry = step;
        m_state.endedResult = result;
        m_state.endedMessage = message;
        ++m_state.endNumber;
        publish();
    }
    // A stop: not running, the open entry ended as `result` (none: -1), then the run's end.
    void stop(bool ok, int result = -1, const QString &message = QString())
    {
        m_state.running = false;
        publish();
        if (result >= 0)
            end(m_state.currentEntry, result, message);
        m_state.currentEntry = -1;
        publish();
        emit m_engine->finished(ok);
    }
    const RunState &state() const { return m_state; }

private:
    void publish() { emit m_engine->runStateChanged(m_state); }

    Exec *m_engine;
    RunState m_state;
};
