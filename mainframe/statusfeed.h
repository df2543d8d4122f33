#pragma once
// Keeps the status service's snapshot of the run up to date from what the main window already
// has (the engine's signals, run planning, the prompt window, the status panel's lamps, the
// client, the log), and starts the service and the notifications as the configuration asks.
// GUI thread only; it reads widgets and never talks to the engine or the target.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include "watch/statussnapshot.h"

class Body;
class Notifier;
class Prompt;
class QLineEdit;
class RunStateSource;
class SignalRunStates;
class StatusBoard;
class StatusServer;
class WatchEventDetector;

class StatusFeed : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollMs = 500;

    // The feed of the main window, a child of it; idle unless STATUS_HTTP_PORT or a
    // notification is configured.
    static StatusFeed *attach(Body *body);
    explicit StatusFeed(Body *body);
    ~StatusFeed() override;

    StatusBoard *board() const { return m_board; }
    StatusServer *server() const { return m_server; } // null when not serving
    Notifier *notifier() const { return m_notifier; } // null when nothing is to be told
    RunStateSource *runStates() const { return m_states; }
    // Where the run's and the entries' states come from: by default the engine's signals as
    // SignalRunStates reads them; a richer source takes their place here.
    void setRunStates(RunStateSource *source);

    StatusSnapshot build() const;

public slots:
    void refresh();

private:
    void setUpService();
    void setUpNotifications();
    void connectSources();
    void note(const QString &msg, const QColor &c);
    void appendLog(const QString &msg, const QColor &c);
    void scheduleRefresh();

    Body *m_body;
    StatusBoard *m_board;
    StatusServer *m_server = nullptr;
    Notifier *m_notifier = nullptr;
    WatchEventDetector *m_events = nullptr;
    SignalRunStates *m_signalStates = nullptr;
    RunStateSource *m_states = nullptr;
    QLineEdit *m_stageName = nullptr;
    QList<QPointer<QObject>> m_runList;
    mutable QHash<Prompt *, QDateTime> m_promptSeen;
    QTimer m_poll;
    QTimer m_soon;
    bool m_active = false;
};
