/*
 * Runs actions after their delay from one single-shot timer that arm() sets for the earliest, with
 * pending actions sorted by due time and then id, so that those due in the same millisecond run in
 * posting order.
 */
#include "sim/dorvak-sim/timeline.h"

#include <algorithm>

EventTimeline::EventTimeline(QObject *parent) : QObject(parent)
{
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &EventTimeline::runDue);
}

Timeline::Id EventTimeline::after(qint64 delayMs, std::function<void()> action)
{
    const Id id = nextId_++;
    pending_.emplace(Key(clock_.elapsed() + std::max<qint64>(0, delayMs), id), std::move(action));
    arm();
    return id;
}

bool EventTimeline::cancel(Id id)
{
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (it->first.second == id) {
            pending_.erase(it);
            arm();
            return true;
        }
    }
    return false;
}

void EventTimeline::arm()
{
    if (pending_.empty()) {
        timer_.stop();
        return;
    }
    const qint64 wait = pending_.begin()->first.first - clock_.elapsed();
    // Long waits are taken in slices so the millisecond count always fits the timer.
    timer_.start(int(std::clamp<qint64>(wait, 0, 3600 * 1000)));
}

void EventTimeline::runDue()
{
    while (!pending_.empty() && pending_.begin()->first.first <= clock_.elapsed()) {
        auto action = std::move(pending_.begin()->second);
        // Taken out before it runs, since the action may change pending_; a cancel() of its own id
        // then returns false.
        pending_.erase(pending_.begin());
        action(); // may post or cancel further actions
    }
    // Also continues a sliced wait: a delay of 2 hours gets here after the first hour with nothing
    // run.
    arm();
}
