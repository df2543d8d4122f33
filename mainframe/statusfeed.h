#pragma once
// Keeps the status service's snapshot of the run up to date from what the main window already
// has (the engine's signals and published run state, run planning, the prompt window, the
// client, the log), and starts the service and the notifications as the configuration asks.
// GUI thread only; it reads the entries' fields, never the panel or the stage field, and never
// talks to the engine or the target.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "mainframe/entryrowindex.h"
#include "watch/statusboard.h"
#include "watch/statussnapshot.h"

class Body;
class Notifier;
class Prompt;
class RunStateSource;
class ScheduleEntry;
class StatusBoard;
class StatusServer;
class WatchEventDetector;

class StatusFeed : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollMs = 1000;

    // The feed of the main window, a child of it; idle unless STATUS_HTTP_PORT or a
    // notification is configured.
    static StatusFeed *attach(Body *body);
    explicit StatusFeed(Body *body);
    ~StatusFeed() override;

    StatusBoard *board() const { return m_board; }
    StatusServer *server() const { return m_server; } // null when not serving
    Notifier *notifier() const { return m_notifier; } // null when nothing is to be told
    RunStateSource *runStates() const { return m_states; }
    // Where the run's and the entries' states come from: by default the main window's own
    // (its run progress and the engine's holds); another source may take their place here.
    void setRunStates(RunStateSource *source);

    // How many rows of the schedule a refresh reads at most when it reads them all: the rest
    // in the next turns of the event loop.
    static constexpr int ReadSlice = 5000;
    void setReadSlice(int rows) { m_readSlice = std::max(rows, 1); }
    bool isReading() const { return m_reading; }

    // A snapshot of now, as the board has it after this refresh.
    StatusSnapshot build();

public slots:
    void refresh();
    // Something about the entries changed: they are read again at the next refresh.
    void entriesChanged();
    // Only this entry changed (null: which entry is measured): it alone is read again.
    void entryChanged(const QObject *entry);
    // Entries were added to the list, removed or moved: only the rows that changed are read
    // again, the rows below them move.
    void listChanged();

private:
    void setUpService();
    void setUpNotifications();
    void connectSources();
    void note(const QString &msg, const QColor &c);
    void appendLog(const QString &msg, const QColor &c);
    void scheduleRefresh();
    // The snapshot without its entries, and what changed of the entries since the last one.
    StatusSnapshot buildWithoutEntries(int current);
    StatusEntryChanges entryChanges();
    StatusEntryChanges readEntries();
    // Reads the next slice of rows into `entries` (the schedule's, then at the end those of the
    // cut buffer), telling in `c` how many are still to come.
    void readMore(QVector<StatusEntry> &entries, StatusEntryChanges &c, int current);
    // Compares the list with the one seen last and keeps what changed since the board's rows.
    void noteList();
    // Adds the rows the list changed to `c`; false when they need a whole reading.
    bool spliceRows(StatusEntryChanges &c);
    // The entry's row in the board's entries; -1 when it has none.
    qsizetype rowOf(const QObject *entry);
    StatusEntry entryOf(ScheduleEntry *entry, int number, bool inCutBuffer);
    void hideSecrets();
    // The end of an unattended run: the exit waits for the notifications in flight and, for a
    // page that was following the run, for the final state to be served a while.
    void noticeAutoRunEnding();
    void releaseWhenDone();
    // Before the program quits by any way: the notifications in flight settle first.
    void settleBeforeQuit();
    void reportNotifications();

    Body *m_body;
    StatusBoard *m_board;
    StatusServer *m_server = nullptr;
    Notifier *m_notifier = nullptr;
    std::unique_ptr<WatchEventDetector> m_events;
    RunStateSource *m_states = nullptr;
    QHash<Prompt *, QDateTime> m_promptSeen;
    EntryRowIndex m_rowOf;      // each entry's place in the board's entries, over m_rows
    qsizetype m_rowOfValid = 0; // m_rowOf holds the rows above this one
    // The entry of each of the board's rows (the schedule's, then those of the cut buffer), and
    // the schedule as the feed saw it at its last change: only compared, never followed.
    QList<const QObject *> m_rows;
    QList<ScheduleEntry *> m_listSeen;
    qsizetype m_scheduleRows = 0; // of m_rows, those of the schedule
    // The list changed since the board's rows: rows above m_spliceFrom and the last
    // m_spliceTail of the schedule's are still the same entries.
    bool m_listChanged = false;
    qsizetype m_spliceFrom = 0;
    qsizetype m_spliceTail = 0;
    QHash<const QObject *, QPointer<QObject>> m_changed;
    QPointer<QObject> m_currentObject;
    QSet<int> m_scanTypes;
    static constexpr qsizetype MaxEdgeTexts = 1024;
    QSet<QString> m_edgeTexts;
    int m_currentEntry = -1;
    bool m_entriesDirty = true;
    // Reading the whole list, m_readAt rows read so far, m_readSlice a turn.
    bool m_reading = false;
    qsizetype m_readAt = 0;
    int m_readSlice = ReadSlice;
    int m_unlistedStep = -1; // the step being measured, listed nowhere at the last reading
    QString m_token;
    QString m_notifyHeader; // NOTIFY_HEADER's value
    QString m_keyFile;
    QTimer m_poll;
    QTimer m_soon;
    bool m_active = false;
    int m_lingerSec = 0;
    QDateTime m_serviceEnds;
    QTimer m_linger;
    QTimer m_settleGuard;
    bool m_holdingExit = false;
};
