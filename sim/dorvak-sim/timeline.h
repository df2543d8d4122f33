#pragma once
// Actions due after a delay, run in the order of their due time; actions due at the
// same time run in the order they were posted (so with every delay 0 the events of
// the target still come out in their natural order).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <utility>

class Timeline
{
public:
    using Id = quint64;
    virtual ~Timeline() = default;
    virtual Id after(qint64 delayMs, std::function<void()> action) = 0;
    // Returns true when the action was still pending; it will not run.
    virtual bool cancel(Id id) = 0;
};

// The timeline of the running program, driven by the event loop.
class EventTimeline : public QObject, public Timeline
{
    Q_OBJECT
public:
    explicit EventTimeline(QObject *parent = nullptr);
    Id after(qint64 delayMs, std::function<void()> action) override;
    bool cancel(Id id) override;

private:
    void arm();
    void runDue();

    using Key = std::pair<qint64, Id>; // due time, posting order
    std::map<Key, std::function<void()>> pending_;
    QElapsedTimer clock_;
    QTimer timer_;
    Id nextId_ = 1;
};
