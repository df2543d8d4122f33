#pragma once
// What the status service shows of the run, as plain values: the main window's feed fills a
// snapshot, the functions below turn it into the JSON of the replies. Qt Core only.
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

enum class WatchRunState { Idle, Running, Held, Stopped, Ended };
enum class WatchHold { None, Server, Target };
enum class WatchEntryState : quint8 { NotYetRun, Measuring, EndedWell, Error, Stopped, Skipped };

// The names the JSON carries: "idle", "running", "held", "stopped", "ended"; "", "server",
// "target"; "not-run", "measuring", "ended-well", "error", "stopped", "skipped".
QString watchRunStateName(WatchRunState state);
QString watchHoldName(WatchHold hold);
QString watchEntryStateName(WatchEntryState state);
// ISO 8601 with the offset from UTC; empty for an invalid time.
QString watchTimeText(const QDateTime &at);
// `at` with its offset from UTC fixed, when the local offset is the same `spanMs` later: the
// times of a plan added to it then need no look-up of the time zone each (else `at` itself).
QDateTime watchFixedOffset(const QDateTime &at, qint64 spanMs);

// A text most entries leave empty: one pointer, with the text made only when one is set and
// shared by the copies.
class WatchRareText
{
public:
    WatchRareText() = default;
    WatchRareText(const QString &text) { *this = text; }
    WatchRareText &operator=(const QString &text);
    QString text() const { return d ? d->text : QString(); }
    bool isEmpty() const { return !d; }
    bool operator==(const WatchRareText &o) const { return d == o.d || text() == o.text(); }
    bool operator!=(const WatchRareText &o) const { return !(*this == o); }

private:
    struct Data : QSharedData {
        QString text;
    };
    QExplicitlySharedDataPointer<Data> d;
};

// One of these is kept for every entry of the schedule: its small fields are packed.
struct StatusEntry {
    StatusEntry() : inCutBuffer(false), exec(true) {}

    QString sample;
    QString holder;
    QString elementEdge; // "Cu-K"
    QString dataFile;
    double estimateSec = -1; // below 0: none
    QDateTime start;
    QDateTime end;
    WatchRareText message; // why it ended with an error
    int number = 0;        // its row in the schedule, 1 for the top row; 0 in the cut buffer
    // 0 or more: `estimateSec` is the estimate before learning, and the snapshot's factor of
    // this scan type makes it the entry's estimate (so that learning changes no entry).
    qint16 estimateScanType = -1;
    WatchEntryState state = WatchEntryState::NotYetRun;
    bool inCutBuffer : 1; // cut or cleared during the run, which measures it there
    bool exec : 1;        // takes part in a run

    bool operator==(const StatusEntry &o) const;
    bool operator!=(const StatusEntry &o) const { return !(*this == o); }
};

struct StatusPrompt {
    QString what; // "IC gases", "mirror mode", "monochromator mode"
    QString text; // as the prompt window shows it
    QDateTime since;
};

struct StatusLamp {
    QString name;  // the engine's flag as code names it: "inXafsMeas"
    QString label; // as the status panel shows it
    bool on = false;
};

struct StatusNextAction {
    bool set = false;
    int number = 0; // the entry it comes before
    QString sample;
    QString what; // "IC gases, mirror mode"
    QDateTime at;
};

// An entry still to run as the plan sees it: when it starts and ends.
struct StatusPlanned {
    int number = 0; // its row; 0 in the cut buffer
    QDateTime start;
    QDateTime end;
};

struct StatusSnapshot {
    QDateTime now;
    WatchRunState run = WatchRunState::Idle;
    WatchHold held = WatchHold::None;
    QString heldWhy;  // as the engine says it, in the program's language
    int current = -1; // index into `entries` of the entry being executed; -1 none
    QString stage;
    QStringList waitingFor; // the holding flags that are on
    double remainingSec = 0;
    QDateTime estimatedEnd;
    QDateTime beamtimeEnd;   // invalid: none set
    int firstLateNumber = 0; // the first entry that will not finish before it; 0 none
    StatusNextAction nextAction;
    QVector<StatusPrompt> prompts;
    QVector<StatusLamp> lamps;
    QString errorMessage;
    QString remoteErrorMessage;
    QString waitWarning;
    bool serverConnected = false;
    bool targetConnected = false;
    QVector<StatusEntry> entries;
    // The program is ending: the service stops answering at this time. Invalid while it runs.
    QDateTime serviceEnds;
    // The plan ahead: each entry still to run and each operator action, in run order.
    QVector<StatusPlanned> planned;
    QVector<StatusNextAction> actionsAhead;
    // Or the plan ahead made only when a reply asks for it, as it is then; `planKey` goes up
    // whenever it may have moved.
    std::function<void(QVector<StatusPlanned> &, QVector<StatusNextAction> &)> makePlan;
    quint64 planKey = 0;
    // Or, with makePlan, a way to write the plan off this thread: called on the snapshot's
    // thread, it takes what the plan is now and returns the writing of its JSON, which may run
    // on any thread (empty when there is none).
    std::function<std::function<QByteArray()>()> planWriter;
    // The learned factor of each scan type, and the longest estimate an entry can have.
    QHash<int, double> estimateFactors;
    double longestEstimateSec = -1; // below 0: no limit
};

// The entry's estimate with the snapshot's factors; below 0 none.
double watchEstimateSec(const StatusSnapshot &s, const StatusEntry &e);

struct StatusCounts {
    int done = 0; // ended well
    int errors = 0;
    int stopped = 0;
    int toGo = 0; // taking part and not run yet, the one being measured included
};

StatusCounts countEntries(const QVector<StatusEntry> &entries);

QJsonObject entryJson(const StatusEntry &entry);
// With the estimate the snapshot's factors make of it.
QJsonObject entryJson(const StatusEntry &entry, const StatusSnapshot &s);
// An estimate as the JSON carries it: whole seconds, null for none.
QByteArray watchEstimateJson(double sec);
// The reply of /api/status, without "seq" and "now" (the board adds them).
QJsonObject statusJson(const StatusSnapshot &s);
// The same without its "plan" (its largest part), and the plan alone.
QJsonObject statusJsonWithoutPlan(const StatusSnapshot &s);
QJsonObject planJson(const StatusSnapshot &s);
// The same as compact JSON, written directly: the plan holds a time for every entry still to run.
QByteArray planJsonBytes(const StatusSnapshot &s);
// Whether the two have the same plan ahead (the entries' and the actions' times).
bool samePlan(const StatusSnapshot &a, const StatusSnapshot &b);
// The reply of /api/entries, without "seq".
QJsonObject entriesJson(const StatusSnapshot &s);
