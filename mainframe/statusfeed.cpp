/*
 * Turns the state of the schedule, run, planner, engine and prompts into snapshots on a
 * StatusBoard, which an optional status server and an optional notifier draw on. Change signals
 * typically mark what is out of date and start a zero timer; refresh() then builds one snapshot
 * and hands it over with the changes to the entry rows. Those changes are worked out against
 * m_rows, which must match the board's entries row for row, and a full reading in slices is the
 * fallback. When an unattended run ends, the program's exit is held until notifications have
 * settled and the page has been shown long enough.
 */
#include "mainframe/statusfeed.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSet>

#include "config/configstore.h"
#include "exec/runstate.h"
#include "execview/execlogcolour.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/autorun.h"
#include "mainframe/body.h"
#include "mainframe/progressrunstates.h"
#include "mainframe/runplanner.h"
#include "mainframe/runplantext.h"
#include "mainframe/runprogress.h"
#include "mainframe/runrecorder.h"
#include "msgclient/tarvo.h"
#include "plan/runestimator.h"
#include "schedule/scheduleentry.h"
#include "watch/notifier.h"
#include "watch/runstates.h"
#include "watch/statusboard.h"
#include "watch/statuspage.h"
#include "watch/statusserver.h"
#include "watch/watchevents.h"

namespace
{
const QColor NoteColor(0, 0, 0);
const QColor ProblemColor(255, 0, 0);

// The engine's flags in the order of the lamps, by the names the JSON carries.
const char *const FlagKeys[RunState::LampCount] = {
    "targetIsReady",       "mainThIsMoving",   "sHolderIsMoving", "icGasesChanging",
    "hocmModeChanging",    "monoModeChanging", "inDarkMeas",      "inXafsMeas",
    "errStartingXafsMeas", "errRemote",        "errSHolderMove",  "busyAskingBlockNum"};

// What an entry's fields say of it; its place and run state are the caller's.
StatusEntry entryFields(ScheduleEntry *entry)
{
    StatusEntry e;
    e.exec = entry->exec();
    e.sample = entry->text(EntryField::SampleId);
    e.holder = entry->text(EntryField::HolderNo);
    e.elementEdge = RunRecorder::elementEdge(entry);
    e.dataFile = entry->text(EntryField::DataFile);
    return e;
}

} // namespace

// The body is the QObject parent and so owns the feed. An object is returned even when neither
// page nor notifications are configured; it then stays inactive.
StatusFeed *StatusFeed::attach(Body *body)
{
    return new StatusFeed(body);
}

StatusFeed::StatusFeed(Body *body) : QObject(body), m_body(body), m_board(new StatusBoard(this))
{
    setObjectName(QStringLiteral("StatusFeed"));
    auto *states = new ProgressRunStates(body->runProgress(), this);
    // An object that is not a ScheduleEntry counts as taking part. An entry is asked for exec() at
    // each call, so a later change of it is seen.
    states->setTakesPart([](const QObject *o) {
        auto *e = qobject_cast<const ScheduleEntry *>(o);
        return !e || e->exec();
    });
    // Queued as the engine's other signals reach the window, so that they keep their order.
    connect(body->engine(), &Exec::runHeld, states, &ProgressRunStates::noticeRunHeld,
            Qt::QueuedConnection);
    m_states = states;
    // With an interval of 0 ms, the signals of one turn of the event loop end in one refresh()
    // instead of one each.
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &StatusFeed::refresh);
    // The poll brings in values for which no signal is connected here, such as the engine's stage
    // text and lamps.
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &StatusFeed::refresh);

    // Both must run before m_active is worked out. A page that fails to start leaves m_server
    // null, and the notifier alone can still make the feed active.
    setUpService();
    setUpNotifications();
    m_active = m_server || m_notifier;
    if (!m_active)
        return; // nothing configured: no work of any kind during a run
    connectSources();
    m_poll.start();
    scheduleRefresh();

    m_linger.setSingleShot(true);
    connect(&m_linger, &QTimer::timeout, this, &StatusFeed::releaseWhenDone);
    m_settleGuard.setSingleShot(true);
    // The last resort when the notifications do not settle in time: it ends the lingering too and
    // lets the program go. The flag is cleared before releaseExit(), so a settled signal that
    // comes later finds nothing to release.
    connect(&m_settleGuard, &QTimer::timeout, this, [this] {
        m_linger.stop();
        if (m_holdingExit) {
            m_holdingExit = false;
            reportNotifications();
            m_body->autoRun()->releaseExit();
        }
    });
    if (AutoRun *batch = body->autoRun(); batch && batch->isActive())
        connect(batch, &AutoRun::ending, this, &StatusFeed::noticeAutoRunEnding);
    if (m_notifier) {
        connect(m_notifier, &Notifier::settled, this, &StatusFeed::releaseWhenDone);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &StatusFeed::settleBeforeQuit);
    }
}

StatusFeed::~StatusFeed() = default;

void StatusFeed::setUpService()
{
    const StatusServiceSettings settings =
        StatusServiceSettings::fromConfig(ConfigStore::instance());
    if (!settings.enabled)
        return;
    // Set before start() and the first note(), so that the token is already among the hidden texts
    // when any of the lines below is logged.
    m_token = QString::fromUtf8(settings.token);
    hideSecrets();

    auto *server = new StatusServer(
        m_board, [] { return StatusPage::html(); }, this);
    QString why;
    // A failed start is logged with its reason and the server is deleted. m_server stays null,
    // which the other methods read as having no page.
    if (!server->start(settings, &why)) {
        delete server;
        note(why, ProblemColor);
        return;
    }
    m_server = server;
    m_lingerSec = settings.lingerSec;
    const QStringList addresses = server->pageAddresses();
    note(tr("Status page: %1%2")
             .arg(addresses.isEmpty()
                      ? tr("port %1 (STATUS_HTTP_HOSTS names the addresses)").arg(server->port())
                      : addresses.join(QStringLiteral(", ")),
                  settings.token.isEmpty() ? QString() : tr(" (with the token)")),
         NoteColor);
}

// Holds the exit once, then starts the waits that apply. With no wait under way, releaseWhenDone()
// at the end lets the program go at once. A second signal during the hold is ignored, which keeps
// holdExit() and releaseExit() paired.
void StatusFeed::noticeAutoRunEnding()
{
    if (m_holdingExit || !m_active)
        return;
    m_holdingExit = true;
    m_body->autoRun()->holdExit();
    refresh(); // the events of the end are on their way before anything waits for them
    // -1 means that there is no server to have been read. With m_lingerSec at 30, a status read
    // 12000 ms ago starts the lingering, and one 31000 ms ago does not.
    const qint64 read = m_server ? m_server->msSinceStatusRead() : -1;
    // Someone has been following the run: the end is served to them before the program goes.
    if (m_lingerSec > 0 && read >= 0 && read <= qint64(m_lingerSec) * 1000) {
        // Set before refresh(), so that the snapshot readers get during the lingering carries the
        // time at which the service ends.
        m_serviceEnds = QDateTime::currentDateTime().addSecs(m_lingerSec);
        refresh();
        note(tr("The status page shows the end of the run until %1.")
                 .arg(m_serviceEnds.toString(QStringLiteral("hh:mm:ss"))),
             NoteColor);
        m_linger.start(m_lingerSec * 1000);
    }
    // The guard outlasts both waits by a second: a settle bound of 20000 ms and a linger of 30 s
    // give 31000 ms. It is stopped by releaseWhenDone() when the waits end by themselves.
    if (m_notifier && m_notifier->inFlight() > 0)
        m_settleGuard.start(std::max(m_notifier->settleBoundMs(), m_lingerSec * 1000) + 1000);
    releaseWhenDone();
}

// Called when the lingering ends, at each settled signal and once from noticeAutoRunEnding().
// Whichever wait ends last gets past the test; clearing m_holdingExit makes later calls return
// without a second release.
void StatusFeed::releaseWhenDone()
{
    if (!m_holdingExit || m_linger.isActive() || (m_notifier && m_notifier->inFlight() > 0))
        return;
    m_holdingExit = false;
    m_settleGuard.stop();
    reportNotifications();
    m_body->autoRun()->releaseExit();
}

void StatusFeed::reportNotifications()
{
    if (!m_notifier)
        return;
    const QStringList failures = m_notifier->failures();
    if (failures.isEmpty())
        note(tr("Every notification was delivered."), NoteColor);
    else
        note(tr("Notifications not delivered (%1): %2")
                 .arg(failures.size())
                 .arg(failures.join(QStringLiteral("; "))),
             ProblemColor);
}

// Covers a quit that is not being held for an AutoRun. The last refresh() lets the notifier see
// the final state, and the local event loop gives requests in flight a chance to finish while the
// application's own loop is ending.
void StatusFeed::settleBeforeQuit()
{
    if (!m_notifier || m_holdingExit)
        return;
    refresh();
    // Without this return the loop below could wait for a settled signal that does not come, and
    // would end only at the time limit.
    if (m_notifier->inFlight() == 0)
        return;
    // Bounded by the notifications' own time limits and retries.
    QEventLoop wait;
    connect(m_notifier, &Notifier::settled, &wait, &QEventLoop::quit);
    QTimer::singleShot(m_notifier->settleBoundMs(), &wait, &QEventLoop::quit);
    wait.exec();
}

void StatusFeed::setUpNotifications()
{
    const NotifySettings settings = NotifySettings::fromConfig(ConfigStore::instance());
    // Reported before the notifier is tried, so that faulty settings are logged even when they
    // leave it inactive.
    for (const QString &problem : settings.problems)
        note(problem, ProblemColor);
    auto *notifier = new Notifier(settings, this);
    if (!notifier->isActive()) {
        delete notifier;
        return;
    }
    m_notifier = notifier;
    // hideSecrets() builds the whole list again from the token, this header value and the key
    // file, so adding the header does not drop the token set by setUpService().
    m_notifyHeader = QString::fromLatin1(settings.headerValue);
    hideSecrets();
    m_events = std::make_unique<WatchEventDetector>(settings.aheadMin);
    const AutoRun::Options batch = AutoRun::optionsFrom(ConfigStore::instance());
    m_events->setPromptsConfirmedByThemselves(batch.autorun && batch.confirmPrompts);
    connect(notifier, &Notifier::log, this,
            [this](const QString &msg) { note(msg, ProblemColor); });
    // Events come from comparing two successive snapshots, so a change is notified only once a
    // refresh has carried it to the board. This is why the methods that wait for notifications
    // call refresh() first.
    connect(m_board, &StatusBoard::updated, this,
            [this](const StatusSnapshot &before, const StatusSnapshot &after, bool) {
                for (const WatchEvent &e : m_events->next(before, after))
                    m_notifier->notify(e);
            });
}

// The sources differ in how much they make out of date: changed rereads all entries, entryChanged
// one row, and scheduleChanged the span that differs. Those tied to scheduleRefresh() renew only
// the values outside the rows.
void StatusFeed::connectSources()
{
    Exec *engine = m_body->engine();
    connect(m_states, &RunStateSource::changed, this, &StatusFeed::entriesChanged);
    connect(m_states, &RunStateSource::runChanged, this, &StatusFeed::scheduleRefresh);
    connect(m_states, &RunStateSource::entryChanged, this, &StatusFeed::entryChanged);
    // Run planning refreshes on every edit of an entry and as the clock moves on; it tells
    // which entries it read again.
    if (RunPlanner *planner = m_body->runPlanner()) {
        connect(planner, &RunPlanner::updated, this, &StatusFeed::scheduleRefresh);
        // A row carries its entry's estimate, so the entries the planner has read again are marked
        // one by one, and the other rows stay as they are.
        connect(planner, &RunPlanner::entriesRead, this,
                [this](const QList<ScheduleEntry *> &entries) {
                    for (ScheduleEntry *e : entries)
                        entryChanged(e);
                });
    }
    connect(m_body, &Body::scheduleChanged, this, &StatusFeed::listChanged);
    // Goes straight to refresh() and not through the zero timer, so a change of the prompts is not
    // merged with one that follows in the same turn.
    connect(m_body->prompter(), &Prompter::changedMsgs, this, &StatusFeed::refresh);
    Tarvo *client = m_body->tarvo();
    connect(client, &Tarvo::tarvoIsReady, this, &StatusFeed::scheduleRefresh);
    connect(client, &Tarvo::tarvoIsNotReady, this, &StatusFeed::scheduleRefresh);

    // The log window's lines, in the order they reach it.
    connect(m_body, &Body::logged, this, &StatusFeed::appendLog);
    connect(client, &Tarvo::log, this, &StatusFeed::appendLog);
    connectEngineLog(engine, &Exec::log, this, &StatusFeed::appendLog);
}

// Null and the present source are ignored. The connections are moved only while active, as
// connectSources() never ran otherwise. The former source is not deleted here. Its steps and
// states say nothing about the new one, so the entries are read in full afterwards.
void StatusFeed::setRunStates(RunStateSource *source)
{
    if (!source || source == m_states)
        return;
    if (m_active) {
        disconnect(m_states, &RunStateSource::changed, this, &StatusFeed::entriesChanged);
        disconnect(m_states, &RunStateSource::runChanged, this, &StatusFeed::scheduleRefresh);
        disconnect(m_states, &RunStateSource::entryChanged, this, &StatusFeed::entryChanged);
    }
    m_states = source;
    if (m_active) {
        connect(m_states, &RunStateSource::changed, this, &StatusFeed::entriesChanged);
        connect(m_states, &RunStateSource::runChanged, this, &StatusFeed::scheduleRefresh);
        connect(m_states, &RunStateSource::entryChanged, this, &StatusFeed::entryChanged);
    }
    entriesChanged();
}

// The window's log area and the board's log are separate, so the feed's own lines are written to
// both.
void StatusFeed::note(const QString &msg, const QColor &c)
{
    m_body->logArea()->log(msg, c);
    appendLog(msg, c);
    // An unattended run's output carries the log: these lines too.
    if (AutoRun *batch = m_body->autoRun())
        batch->printLog(msg, c);
}

void StatusFeed::hideSecrets()
{
    // Nothing of the key file and the token may leave the program through the log; the
    // operator may name another key file in the client panel at any time.
    m_keyFile = m_body->tarvo()->keyFileName();
    // The list is built whole each time, without texts that are not set. The key file is hidden in
    // three forms, as a line may hold any of them: for "keys/my.key" these are that text, its
    // absolute path and "my.key".
    QStringList hidden{m_token, m_notifyHeader};
    hidden.removeAll(QString());
    if (!m_keyFile.trimmed().isEmpty())
        hidden << m_keyFile << QFileInfo(m_keyFile).absoluteFilePath()
               << QFileInfo(m_keyFile).fileName();
    m_board->log().setHidden(hidden);
}

void StatusFeed::appendLog(const QString &msg, const QColor &c)
{
    // Checked for each line, before it is appended, so that a newly named key file is hidden from
    // the first line that could mention it.
    if (m_body->tarvo()->keyFileName() != m_keyFile)
        hideSecrets();
    m_board->log().append(QDateTime::currentDateTime(), msg,
                          (c.isValid() ? c : QColor(Qt::black)).name());
}

void StatusFeed::scheduleRefresh()
{
    if (m_active && !m_soon.isActive())
        m_soon.start();
}

// A full reading covers every finer mark, so those are dropped. While m_entriesDirty is set,
// entryChanged() and noteList() add no new ones.
void StatusFeed::entriesChanged()
{
    m_entriesDirty = true;
    m_listChanged = false;
    m_changed.clear();
    scheduleRefresh();
}

// The address is only the key for looking up a row. The QPointer beside it becomes null when the
// entry is deleted, so entryChanges() can tell that without touching the entry.
void StatusFeed::entryChanged(const QObject *entry)
{
    if (!m_entriesDirty)
        m_changed.insert(entry, QPointer<QObject>(const_cast<QObject *>(entry)));
    scheduleRefresh();
}

void StatusFeed::listChanged()
{
    noteList();
    scheduleRefresh();
}

void StatusFeed::noteList()
{
    // Compared at once, so that an entry deleted and another made at its address are told apart.
    const QList<ScheduleEntry *> &now = m_body->schedule();
    // In the middle of a reading only the first m_readAt rows matter. With 200 rows read, an
    // insertion at index 350 leaves head at 200 and the reading goes on; one at index 50 stops
    // head there and everything is read again. A list now shorter than m_readAt also fails the
    // test.
    if (m_reading && !m_entriesDirty) {
        // Rows still to come are read as they are then; rows already read must stay.
        const qsizetype shorter = std::min(m_readAt, std::min(m_listSeen.size(), now.size()));
        qsizetype head = 0;
        while (head < shorter && m_listSeen.at(head) == now.at(head))
            ++head;
        if (head < m_readAt)
            m_entriesDirty = true;
    } else if (!m_entriesDirty) {
        const QList<ScheduleEntry *> &was = m_listSeen;
        // head counts the equal rows at the top and tail those at the bottom. From A B C D to A X
        // C D, head is 1 and tail is 2, so one row is replaced. Limiting tail to shorter - head
        // keeps a row from counting twice: A A to A gives 1 and 0.
        const qsizetype shorter = std::min(was.size(), now.size());
        qsizetype head = 0;
        while (head < shorter && was.at(head) == now.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               was.at(was.size() - 1 - tail) == now.at(now.size() - 1 - tail))
            ++tail;
        if (!m_listChanged) {
            m_listChanged = true;
            m_spliceFrom = head;
            m_spliceTail = tail;
        } else {
            // Several changes before one refresh are merged into a span that covers them all.
            // Heads 5 and 2 with tails 3 and 7 give head 2 and tail 3; the rows outside were
            // touched by none of the changes.
            m_spliceFrom = std::min(m_spliceFrom, head);
            m_spliceTail = std::min(m_spliceTail, tail);
        }
    }
    // The copy shares its data with the schedule's list until that list is written to.
    // entryChanges() relies on this when it compares the data pointers to find a change that sent
    // no signal.
    m_listSeen = now;
}

// Gives the entry's row in m_rows, or -1. After a splice the index lacks the rows from
// m_rowOfValid on, so a miss is final only once every row is indexed.
qsizetype StatusFeed::rowOf(const QObject *entry)
{
    if (const qsizetype row = m_rowOf.find(m_rows, entry); row >= 0)
        return row;
    if (m_rowOfValid >= m_rows.size())
        return -1;
    // The rows below a change moved: their places are found again once, when first asked for.
    m_rowOf.reserve(m_rows, m_rows.size());
    for (qsizetype i = m_rowOfValid; i < m_rows.size(); ++i)
        m_rowOf.insert(m_rows, i);
    m_rowOfValid = m_rows.size();
    return m_rowOf.find(m_rows, entry);
}

// Replaces only the changed span of m_rows and records the same span in c for the board. False
// means that a cut buffer row is involved and the caller must read everything; m_rows is still
// untouched then.
bool StatusFeed::spliceRows(StatusEntryChanges &c)
{
    m_listChanged = false;
    const QList<ScheduleEntry *> &schedule = m_body->schedule();
    // m_scheduleRows leaves out the cut buffer's rows below the schedule. Both ends are limited to
    // the shorter list, so no count goes negative: from 10 rows to 8 with head 3 and tail 5, two
    // are removed and none added.
    const qsizetype from = std::min(m_spliceFrom, std::min(m_scheduleRows, schedule.size()));
    const qsizetype tail = std::min(m_spliceTail, std::min(m_scheduleRows, schedule.size()) - from);
    const qsizetype removed = m_scheduleRows - from - tail;
    const qsizetype added = schedule.size() - from - tail;
    // An entry inserted and taken out again before the refresh ends here: A B with head 1 and tail
    // 1 leaves no row between them.
    if (removed == 0 && added == 0)
        return true;
    const RunStateSource *states = m_states;
    for (qsizetype i = from; i < from + removed; ++i) {
        // An entry the run has reached goes on in the cut buffer's rows: read them all.
        const int step = states->stepOf(m_rows.at(i));
        if (step >= 0 && step < states->runSize() &&
            states->entryState(step) != WatchEntryState::NotYetRun &&
            states->entryState(step) != WatchEntryState::Skipped)
            return false;
    }
    if (m_rows.size() > m_scheduleRows) {
        // An entry back from the cut buffer's rows leaves them.
        const QSet<const QObject *> cut(m_rows.cbegin() + m_scheduleRows, m_rows.cend());
        for (qsizetype i = from; i < from + added; ++i)
            if (cut.contains(schedule.at(i)))
                return false;
    }
    // The index holds the rows above m_rowOfValid: those from the change on leave it, the
    // fewer way (their rows below it move).
    if (from < m_rowOfValid - from) {
        // With 1000 rows indexed and a change at row 100, putting 100 rows back is cheaper than
        // removing 900. Either way must come before m_rows changes, as the index finds the entry
        // of a row through m_rows.
        m_rowOf.clear();
        for (qsizetype i = 0; i < from; ++i)
            m_rowOf.insert(m_rows, i);
    } else {
        for (qsizetype i = from; i < m_rowOfValid; ++i)
            m_rowOf.remove(m_rows, i);
    }
    c.spliceAt = from;
    c.removed = removed;
    c.inserted.reserve(added);
    // Null places are inserted in one go and filled below, so the rows after the span move once
    // and not for each new entry.
    m_rows.remove(from, removed);
    m_rows.insert(from, added, nullptr);
    for (qsizetype i = from; i < from + added; ++i) {
        ScheduleEntry *entry = schedule.at(i);
        m_rows[i] = entry;
        c.inserted.append(entryOf(entry, int(i) + 1, false));
    }
    m_scheduleRows = schedule.size();
    m_rowOfValid = std::min(m_rowOfValid, from);
    return true;
}

// The timer is stopped before build(), not after: a reading in slices starts it again from inside
// build(), and a stop afterwards would leave the rest of the list unread until the next change or
// poll.
void StatusFeed::refresh()
{
    if (!m_active)
        return;
    m_soon.stop();
    build();
}

// The entries come first, because they settle the row of the current entry, on which the stage and
// the list of what the run waits for depend.
StatusSnapshot StatusFeed::build()
{
    const StatusEntryChanges changes = entryChanges();
    m_board->update(buildWithoutEntries(changes.current), changes);
    return m_board->snapshot();
}

StatusEntry StatusFeed::entryOf(ScheduleEntry *entry, int number, bool inCutBuffer)
{
    const RunStateSource *states = m_states;
    StatusEntry e = entryFields(entry);
    // A few element edges repeat over the whole schedule: one text each is kept.
    auto edge = m_edgeTexts.constFind(e.elementEdge);
    // Taking the stored text lets this entry's own copy go, since QString shares its data. Once
    // MaxEdgeTexts are stored, further edges simply keep their own text.
    if (edge != m_edgeTexts.constEnd())
        e.elementEdge = *edge;
    else if (m_edgeTexts.size() < MaxEdgeTexts)
        m_edgeTexts.insert(e.elementEdge);
    if (const RunPlanner *planner = m_body->runPlanner()) {
        const RunPlanner::EntryEstimate est = planner->estimateOf(entry);
        // Without an estimate the fields keep their defaults. The scan types gathered here tell
        // buildWithoutEntries() which factors to put in the snapshot.
        if (est.entry) {
            e.estimateSec = est.baseSec;
            e.estimateScanType = qint16(est.scanType); // 0 quick, 1 step
            m_scanTypes.insert(est.scanType);
        }
    }
    e.number = number;
    e.inCutBuffer = inCutBuffer;
    // An entry outside the present run has no valid step. It is then Skipped if exec() is unset,
    // and otherwise keeps the default state.
    const int step = states->stepOf(entry);
    if (step >= 0 && step < states->runSize()) {
        e.state = states->entryState(step);
        e.start = states->entryStart(step);
        e.end = states->entryEnd(step);
        e.message = states->entryMessage(step);
    } else if (!e.exec) {
        e.state = WatchEntryState::Skipped;
    }
    return e;
}

// Works out the least that brings the board up to date: a splice, then single rows, then the next
// slice of a reading. Whatever cannot be settled in place goes to readEntries(), whose result
// replaces c and builds m_rows anew, so half-done changes do no harm.
StatusEntryChanges StatusFeed::entryChanges()
{
    if (m_entriesDirty)
        return readEntries();
    StatusEntryChanges c;
    const QList<ScheduleEntry *> &schedule = m_body->schedule();
    if (schedule.size() != m_listSeen.size() || schedule.constData() != m_listSeen.constData())
        noteList(); // changed without telling
    if (m_entriesDirty)
        return readEntries(); // rows already read moved while the list was being read
    if (m_listChanged && !spliceRows(c))
        return readEntries();
    const RunStateSource *states = m_states;
    const QVector<StatusEntry> &kept = m_board->snapshot().entries;
    const qsizetype keptSize = kept.size() - c.removed + c.inserted.size();
    // With 10 kept rows, 2 removed at row 3 and 1 inserted there, row 3 is the inserted entry and
    // row 4 is the former row 5.
    const auto keptAt = [&](qsizetype row) -> const StatusEntry & {
        // The board's entries as they are once the splice is made.
        if (c.spliceAt < 0 || row < c.spliceAt)
            return kept.at(row);
        if (row < c.spliceAt + c.inserted.size())
            return c.inserted.at(row - c.spliceAt);
        return kept.at(row - c.inserted.size() + c.removed);
    };
    const int current = states->currentStep();
    // The remembered object is good only while it still stands at the current step. Otherwise the
    // changed rows are searched first, which usually spares a full reading when the run moves on.
    bool currentFound =
        current < 0 || (m_currentObject && states->stepOf(m_currentObject) == current);
    for (auto it = m_changed.cbegin(); it != m_changed.cend(); ++it) {
        if (!it.key())
            continue;
        const qsizetype row = rowOf(it.key());
        auto *entry = qobject_cast<ScheduleEntry *>(it.value().data());
        if (row < 0 || !entry || row >= keptSize) {
            // Gone, or not listed yet (an entry of the cut buffer the run has now reached).
            if (m_reading && it.value())
                continue; // read with the rows to come
            const int step = states->stepOf(it.key());
            // A deleted entry, or one the run has reached, may have to lose or gain a row, which
            // only a full reading does. An unlisted entry still waiting in the cut buffer is
            // passed over.
            if (!it.value() || (step >= 0 && step < states->runSize() &&
                                states->entryState(step) != WatchEntryState::NotYetRun &&
                                states->entryState(step) != WatchEntryState::Skipped))
                return readEntries();
            continue;
        }
        const StatusEntry &was = keptAt(row);
        if (was.inCutBuffer) {
            // A new run no longer holds it: it leaves the cut buffer's rows.
            const int step = states->stepOf(entry);
            if (step < 0 || step >= states->runSize() ||
                states->entryState(step) == WatchEntryState::NotYetRun ||
                states->entryState(step) == WatchEntryState::Skipped)
                return readEntries();
        }
        // The kept number may date from before a splice further up, so a schedule row is numbered
        // by its place. A cut buffer row has no place in the schedule and keeps what it had.
        const int number = was.inCutBuffer ? was.number : int(row) + 1;
        c.rows.append(row);
        c.entries.append(entryOf(entry, number, was.inCutBuffer));
        if (!currentFound && states->stepOf(entry) == current) {
            m_currentObject = entry;
            currentFound = true;
        }
    }
    m_changed.clear();
    // spliceAt is free for this use: noteList() records no splice while a reading is under way, so
    // spliceRows() has not filled it.
    if (m_reading) {
        // The next rows, added below those read so far.
        c.spliceAt = m_rows.size();
        readMore(c.inserted, c, current);
        currentFound =
            currentFound || (m_currentObject && states->stepOf(m_currentObject) == current);
    }
    // m_unlistedStep holds the step that a finished reading looked for in vain. Without it, a
    // current entry listed nowhere would cause a full reading at every refresh.
    if (!currentFound && (m_reading || current == m_unlistedStep)) {
        // Not read yet, or listed nowhere.
        m_currentObject = nullptr;
        m_currentEntry = -1;
        c.current = -1;
        return c;
    }
    // The run has moved to an entry that no signal marked as changed, so all rows are searched for
    // it.
    if (!currentFound)
        return readEntries();
    if (current < 0)
        m_currentObject = nullptr;
    // Looked up again even when the object is unchanged, since a splice above it may have moved
    // its row.
    m_currentEntry = m_currentObject ? int(rowOf(m_currentObject.data())) : -1;
    c.current = m_currentEntry;
    return c;
}

// Starts over with the first slice. The marks are cleared before any row is read, so changes that
// arrive between two slices are judged against this reading. whole marks the entries as replacing
// the board's rather than adding to them.
StatusEntryChanges StatusFeed::readEntries()
{
    m_entriesDirty = false;
    m_listChanged = false;
    m_changed.clear();
    m_rows.clear();
    m_rowOf.clear();
    m_currentObject = nullptr;
    m_currentEntry = -1;
    m_reading = true;
    m_readAt = 0;
    StatusEntryChanges c;
    c.whole = true;
    const qsizetype size = m_body->schedule().size();
    c.entries.reserve(std::min<qsizetype>(size, m_readSlice));
    m_rows.reserve(size);
    m_rowOf.reserve(m_rows, size);
    m_listSeen = m_body->schedule();
    readMore(c.entries, c, m_states->currentStep());
    c.current = m_currentEntry;
    return c;
}

// Reads at most m_readSlice rows into `entries`, which is c.entries for the first slice and
// c.inserted for later ones. If the slice were 500, a list of 1200 would take three calls, with
// 700 and then 200 rows still to come.
void StatusFeed::readMore(QVector<StatusEntry> &entries, StatusEntryChanges &c, int current)
{
    const RunStateSource *states = m_states;
    const QList<ScheduleEntry *> &schedule = m_body->schedule();
    const qsizetype end = std::min<qsizetype>(schedule.size(), m_readAt + m_readSlice);
    for (qsizetype i = m_readAt; i < end; ++i) {
        ScheduleEntry *entry = schedule.at(i);
        if (current >= 0 && states->stepOf(entry) == current) {
            // The size before the append is the row the entry is about to get.
            m_currentEntry = int(m_rows.size());
            m_currentObject = entry;
        }
        m_rows.append(entry);
        m_rowOf.insert(m_rows, m_rows.size() - 1);
        entries.append(entryOf(entry, int(i) + 1, false));
    }
    m_readAt = end;
    // Fixed before the cut buffer's rows are added below, so that it marks where the schedule ends
    // in m_rows.
    m_scheduleRows = m_rows.size();
    m_rowOfValid = m_rows.size();
    if (end < schedule.size()) {
        // The rest in the next turns of the event loop, so that a long list stalls nothing.
        c.toCome = schedule.size() - end;
        scheduleRefresh();
        return;
    }
    m_reading = false;
    m_unlistedStep = -1;
    // The run goes on measuring its entries that were cut or cleared: those it has reached
    // are listed after the schedule's, without a row, as the window shows them in the cut buffer.
    const RunProgress *progress = m_body->runProgress();
    for (QObject *o : progress->runEntries()) {
        auto *entry = qobject_cast<ScheduleEntry *>(o);
        const int step = states->stepOf(o);
        // The index holds all the schedule's rows by now, so an entry that is still there is not
        // listed a second time.
        if (!entry || m_rowOf.find(m_rows, entry) >= 0 || step < 0 || step >= states->runSize())
            continue;
        const WatchEntryState state = states->entryState(step);
        if (state == WatchEntryState::NotYetRun || state == WatchEntryState::Skipped)
            continue;
        if (step == current) {
            m_currentEntry = int(m_rows.size());
            m_currentObject = entry;
        }
        m_rows.append(entry);
        m_rowOf.insert(m_rows, m_rows.size() - 1);
        entries.append(entryOf(entry, 0, true));
    }
    m_rowOfValid = m_rows.size();
    if (current >= 0 && !m_currentObject)
        m_unlistedStep = current; // read again only when the run moves on
}

namespace
{
// What the plan ahead is made of, as copies that share the planner's data: it can be written on
// any thread.
struct PlanAhead {
    RunPlan plan;
    QVector<PlanEntry> planned;
    QDateTime planTime;
    QStringList actionSamples; // the sample of the entry each action comes before
};

// Samples are copied here because the entries are live objects that must not be read from another
// thread. An action whose number is outside the schedule gets an empty text, which keeps
// actionSamples in step with plan.actions.
PlanAhead takePlanAhead(const RunPlanner &planner, const QList<ScheduleEntry *> &schedule)
{
    PlanAhead a{planner.plan(), planner.plannedEntries(), planner.planTime(), {}};
    for (const OperatorAction &action : std::as_const(a.plan.actions))
        a.actionSamples.append(action.number >= 1 && action.number <= schedule.size()
                                   ? schedule.at(action.number - 1)->text(EntryField::SampleId)
                                   : QString());
    return a;
}

// Every entry still to run and every operator action ahead, with their times: made only when
// a reply asks for the plan.
void makePlanAhead(const PlanAhead &ahead, QVector<StatusPlanned> &plannedOut,
                   QVector<StatusNextAction> &actionsOut)
{
    const RunPlan &plan = ahead.plan;
    // The furthest second that any time below will reach: 3600 s remaining and an action at 4000 s
    // give 4000, passed on as 4000000 ms.
    double spanSec = std::max(plan.remainingSec, 0.0);
    for (const PlannedEntry &p : plan.entries)
        spanSec = std::max(spanSec, p.endSec);
    for (const OperatorAction &a : plan.actions)
        spanSec = std::max(spanSec, a.atSec);
    const QDateTime planTime = watchFixedOffset(ahead.planTime, qint64(spanSec * 1000));
    const QVector<PlanEntry> &planned = ahead.planned;
    plannedOut.reserve(plan.entries.size());
    for (const PlannedEntry &p : plan.entries) {
        StatusPlanned e;
        // An index outside the planned entries leaves the default number; the times are still
        // given.
        if (p.listIndex >= 0 && p.listIndex < planned.size())
            e.number = planned.at(p.listIndex).number;
        e.start = planTime.addMSecs(qint64(p.startSec * 1000));
        e.end = planTime.addMSecs(qint64(p.endSec * 1000));
        plannedOut.append(e);
    }
    for (qsizetype i = 0; i < plan.actions.size(); ++i) {
        const OperatorAction &a = plan.actions.at(i);
        StatusNextAction next;
        next.set = true;
        next.number = a.number;
        next.what = RunPlanText::actionKinds(a);
        next.at = planTime.addMSecs(qint64(a.atSec * 1000));
        next.sample = ahead.actionSamples.value(i);
        actionsOut.append(next);
    }
}
} // namespace

StatusSnapshot StatusFeed::buildWithoutEntries(int current)
{
    StatusSnapshot s;
    s.now = QDateTime::currentDateTime();
    const RunStateSource *states = m_states;
    s.run = states->runState();
    s.held = states->hold();
    s.heldWhy = states->heldWhy();
    s.serviceEnds = m_serviceEnds;
    s.current = current;
    const RunPlanner *planner = m_body->runPlanner();
    const QList<ScheduleEntry *> &schedule = m_body->schedule();
    // What the engine published last, never what a widget shows.
    const RunState &run = m_body->runState()->state();
    if (s.current >= 0)
        s.stage = run.stageText;
    for (int l = 0; l < RunState::LampCount; ++l) {
        const bool on = run.lamp(RunLamp(l));
        const QString name = QString::fromLatin1(FlagKeys[l]);
        s.lamps.append({name, Exec::flagName(Exec::Flag(l)), on});
        // A lamp that holds the run counts as waited for only while an entry is current.
        if (on && RunState::holdsTheRun(RunLamp(l)) && s.current >= 0)
            s.waitingFor << name;
    }
    s.errorMessage = run.errorMessage;
    s.remoteErrorMessage = run.remoteErrorMessage;
    s.waitWarning = run.waitWarning;
    s.serverConnected = m_body->tarvo()->isConnected();
    s.targetConnected = run.lamp(RunLamp::TargetIsReady);

    for (Prompt *p : m_body->prompter()->prompts()) {
        // A prompt's time is when a snapshot first met it, and later snapshots repeat it. It is
        // forgotten when the prompt is destroyed, so a new one at the same address does not
        // inherit it.
        auto seen = m_promptSeen.constFind(p);
        if (seen == m_promptSeen.constEnd()) {
            seen = m_promptSeen.insert(p, s.now);
            connect(p, &QObject::destroyed, this, [this, p] { m_promptSeen.remove(p); });
        }
        s.prompts.append({RunRecorder::promptWhat(p->type()), p->message(), seen.value()});
    }

    if (planner) {
        const double remaining = planner->remainingSec();
        const QDateTime planTime =
            watchFixedOffset(planner->planTime(), qint64(std::max(remaining, 0.0) * 1000));
        s.remainingSec = remaining;
        // Without a valid plan time the estimated end stays unset, while remainingSec is still
        // given.
        if (planTime.isValid())
            s.estimatedEnd = planTime.addMSecs(qint64(remaining * 1000));
        if (planner->beamtimeEnd().set)
            s.beamtimeEnd = planner->beamtimeEnd().at;
        const QVector<PlanEntry> &planned = planner->plannedEntries();
        const int late = planner->firstLate();
        if (late >= 0 && late < planned.size())
            s.firstLateNumber = planned.at(late).number;
        OperatorAction a;
        if (planner->nextAction(&a)) {
            s.nextAction.set = true;
            s.nextAction.number = a.number;
            s.nextAction.what = RunPlanText::actionKinds(a);
            s.nextAction.at = planTime.addMSecs(qint64(a.atSec * 1000));
            // The plan's number counts from 1 and is checked against the schedule as it is now;
            // outside it, the sample stays empty.
            if (a.number >= 1 && a.number <= schedule.size())
                s.nextAction.sample = schedule.at(a.number - 1)->text(EntryField::SampleId);
        }
        s.planKey = planner->revision();
        QPointer<const RunPlanner> plannerRef(planner);
        QPointer<Body> body(m_body);
        // The function may be called after the planner or the body is gone. The QPointers are null
        // then, and both lists are left as they were.
        s.makePlan = [plannerRef, body](QVector<StatusPlanned> &plannedOut,
                                        QVector<StatusNextAction> &actionsOut) {
            if (plannerRef && body)
                makePlanAhead(takePlanAhead(*plannerRef, body->schedule()), plannedOut, actionsOut);
        };
        // Works in two steps: the outer call copies the plan while the planner and the schedule
        // can be read, and the function it returns uses only that copy. If either object is gone,
        // an empty function comes back, which the caller must test for.
        s.planWriter = [plannerRef, body]() -> std::function<QByteArray()> {
            if (!plannerRef || !body)
                return {};
            return [ahead = takePlanAhead(*plannerRef, body->schedule())] {
                StatusSnapshot made;
                makePlanAhead(ahead, made.planned, made.actionsAhead);
                return planJsonBytes(made);
            };
        };
        for (const int type : std::as_const(m_scanTypes))
            s.estimateFactors.insert(type, planner->estimator().factor(type));
        s.longestEstimateSec = MaxEntryEstimateSec;
    }
    return s;
}
