#pragma once
// The moments a person is needed, found by comparing two snapshots of the run: a prompt
// raised, an entry ended in error, the run held and back, the wait warning, the run ended
// or stopped, the beamtime end threatened, the next operator action a set time ahead.
#include <QCoreApplication>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QVector>

#include "watch/statussnapshot.h"

struct WatchEvent {
    // "prompt", "entry-error", "held", "back", "wait-warning", "ended", "stopped",
    // "beamtime", "ahead"
    QString kind;
    QJsonObject json; // what a notification carries: {"event": kind, "time", "text", ...}
};

class WatchEventDetector
{
    Q_DECLARE_TR_FUNCTIONS(WatchEventDetector)
public:
    // aheadMin > 0: an event when the next operator action is at most that many minutes away.
    explicit WatchEventDetector(int aheadMin = 0);

    // With prompts confirmed by the program itself (a dry run), nobody is waited for: no
    // "prompt" events.
    void setPromptsConfirmedByThemselves(bool yes) { m_promptsConfirmed = yes; }

    QVector<WatchEvent> next(const StatusSnapshot &before, const StatusSnapshot &after);

private:
    WatchEvent make(const QString &kind, const QString &text, const StatusSnapshot &s) const;

    int m_aheadMin;
    bool m_promptsConfirmed = false;
    QSet<QString> m_aheadSent; // operator actions already announced in this run
    // The errors of the last snapshot: a snapshot before may come without its entries.
    QSet<QString> m_errorsSeen;
};
