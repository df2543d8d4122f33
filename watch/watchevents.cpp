/*
 * Compares two snapshots of the run and turns what changed between them into events for
 * notifications. next() goes through its checks in a fixed order; make() gives each event the
 * common JSON fields, to which a check may add its own. Two sets outlive a call: the operator
 * actions already announced, emptied when a run begins, and the errors of the last snapshot. Each
 * call updates them, so a detector has to be fed the snapshots in the order they were taken.
 */
#include "watch/watchevents.h"

#include <QCoreApplication>

namespace
{
// A held run is still a run: going from Held back to Running is no new start and does not empty
// m_aheadSent.
bool inRun(const StatusSnapshot &s)
{
    return s.run == WatchRunState::Running || s.run == WatchRunState::Held;
}

// The pointer leads into s.entries, so it holds only while that snapshot is unchanged; null when
// no row has the number.
const StatusEntry *entryNumbered(const StatusSnapshot &s, int number)
{
    for (const StatusEntry &e : s.entries)
        if (e.number == number && !e.inCutBuffer)
            return &e;
    return nullptr;
}

// The same entry in an earlier snapshot: by its row, or in the cut buffer by its start.
const StatusEntry *sameEntry(const StatusSnapshot &s, const StatusEntry &entry)
{
    if (!entry.inCutBuffer)
        return entryNumbered(s, entry.number);
    for (const StatusEntry &e : s.entries)
        if (e.inCutBuffer && e.start == entry.start)
            return &e;
    return nullptr;
}

// What the run waits for while one of the engine's flags is raised, by its name in the JSON.
QString waitInWords(const QString &flag)
{
    // The macro only marks the texts for translation; translate() looks them up at each call, in
    // the context that tr() uses for the class.
    static const std::pair<const char *, const char *> Words[] = {
        {"mainThIsMoving", QT_TRANSLATE_NOOP("WatchEventDetector", "the monochromator to move")},
        {"sHolderIsMoving", QT_TRANSLATE_NOOP("WatchEventDetector", "the sample holder to move")},
        {"icGasesChanging", QT_TRANSLATE_NOOP("WatchEventDetector", "the ion-chamber gases")},
        {"hocmModeChanging", QT_TRANSLATE_NOOP("WatchEventDetector", "the mirror mode")},
        {"monoModeChanging", QT_TRANSLATE_NOOP("WatchEventDetector", "the monochromator mode")},
        {"inDarkMeas", QT_TRANSLATE_NOOP("WatchEventDetector", "the dark measurement to end")},
        {"inXafsMeas", QT_TRANSLATE_NOOP("WatchEventDetector", "the measurement to end")},
        {"busyAskingBlockNum",
         QT_TRANSLATE_NOOP("WatchEventDetector", "the measurement program's block count")},
    };
    for (const auto &[name, words] : Words)
        if (flag == QLatin1String(name))
            return QCoreApplication::translate("WatchEventDetector", words);
    return QString();
}

QString entryLabel(const StatusEntry &e)
{
    if (e.inCutBuffer)
        return QCoreApplication::translate("WatchEventDetector", "in the cut buffer (%1, %2)")
            .arg(e.sample, e.elementEdge);
    // Sample and edge are filled in together, so a "%2" inside a sample name is not taken for a
    // place marker. Entry 12 with sample "foil" and edge "Cu-K" reads "12 (foil, Cu-K)".
    return QStringLiteral("%1 (%2, %3)").arg(e.number).arg(e.sample, e.elementEdge);
}
} // namespace

WatchEventDetector::WatchEventDetector(int aheadMin) : m_aheadMin(aheadMin) {}

// The time is the snapshot's, not the clock's. "held" is null without a hold, where
// watchHoldName() would give an empty text.
WatchEvent WatchEventDetector::make(const QString &kind, const QString &text,
                                    const StatusSnapshot &s) const
{
    QJsonObject o{{QStringLiteral("event"), kind},
                  {QStringLiteral("time"), watchTimeText(s.now)},
                  {QStringLiteral("text"), text},
                  {QStringLiteral("state"), watchRunStateName(s.run)},
                  {QStringLiteral("held"), s.held == WatchHold::None
                                               ? QJsonValue(QJsonValue::Null)
                                               : QJsonValue(watchHoldName(s.held))}};
    if (s.current >= 0 && s.current < s.entries.size())
        o.insert(QStringLiteral("entry"), entryJson(s.entries.at(s.current), s));
    return {kind, o};
}

QVector<WatchEvent> WatchEventDetector::next(const StatusSnapshot &before,
                                             const StatusSnapshot &after)
{
    QVector<WatchEvent> events;
    if (inRun(after) && !inRun(before))
        m_aheadSent.clear();

    for (const StatusPrompt &p : after.prompts) {
        if (m_promptsConfirmed)
            break;
        // A prompt counts as known only when text, time and kind all agree, so the same question
        // raised again later makes a new event.
        bool known = false;
        for (const StatusPrompt &q : before.prompts)
            known = known || (q.text == p.text && q.since == p.since && q.what == p.what);
        if (known)
            continue;
        WatchEvent e = make(QStringLiteral("prompt"),
                            tr("The run waits for the operator: %1").arg(p.text), after);
        e.json.insert(QStringLiteral("prompt"),
                      QJsonObject{{QStringLiteral("what"), p.what},
                                  {QStringLiteral("text"), p.text},
                                  {QStringLiteral("since"), watchTimeText(p.since)}});
        events.append(e);
    }

    QSet<QString> errorsNow;
    for (const StatusEntry &entry : after.entries) {
        if (entry.state != WatchEntryState::Error)
            continue;
        // The end time is part of the key: row 7 measured again and failing again has another end,
        // hence another key and another event. In the cut buffer the start time takes the place of
        // the row number.
        const QString key =
            QStringLiteral("%1|%2|%3")
                .arg(entry.inCutBuffer ? QStringLiteral("cut") : QStringLiteral("row"),
                     entry.inCutBuffer ? watchTimeText(entry.start) : QString::number(entry.number),
                     watchTimeText(entry.end));
        // Noted before the checks below, so an error that is not announced now still counts as
        // seen at the next call.
        errorsNow.insert(key);
        if (m_errorsSeen.contains(key))
            continue;
        // The set is empty at a detector's first call; errors that already stood in `before` are
        // recognised here and not told as new.
        const StatusEntry *was = sameEntry(before, entry);
        if (was && was->state == WatchEntryState::Error && was->end == entry.end)
            continue;
        // The engine's message may carry line breaks and runs of blanks.
        const QString why = entry.message.text().simplified();
        WatchEvent e =
            make(QStringLiteral("entry-error"),
                 why.isEmpty() ? tr("Entry %1 ended with an error.").arg(entryLabel(entry))
                               : tr("Entry %1 ended with an error: %2").arg(entryLabel(entry), why),
                 after);
        // Replaces the "entry" that make() took from `current`, as the failed entry may be another
        // one.
        e.json.insert(QStringLiteral("entry"), entryJson(entry, after));
        events.append(e);
    }

    // Replaced, not added to: an error gone from the snapshot is forgotten.
    m_errorsSeen = errorsNow;

    // Only the step from no hold to a hold counts; a change from Server to Target makes no event.
    // "back" also asks for Running, so a hold that ends because the run stopped is not told as a
    // connection regained.
    if (after.held != WatchHold::None && before.held == WatchHold::None) {
        events.append(make(QStringLiteral("held"),
                           after.held == WatchHold::Server
                               ? tr("The run holds: the connection to the message server is lost.")
                               : tr("The run holds: the measurement program is not connected."),
                           after));
    } else if (after.held == WatchHold::None && before.held != WatchHold::None &&
               after.run == WatchRunState::Running) {
        events.append(
            make(QStringLiteral("back"), tr("The run goes on: the connection is back."), after));
    }

    // While the server or the target is away, "held" has told why the run waits.
    if (!after.waitWarning.isEmpty() && after.waitWarning != before.waitWarning &&
        after.held == WatchHold::None) {
        // Said in words, not by the lamps' names; the engine's own text goes along.
        QStringList waits;
        // Flags without words are skipped. With "mainThIsMoving" and "inDarkMeas" raised the text
        // ends in "the monochromator to move, the dark measurement to end."; when no flag has
        // words, the engine's warning is the text.
        for (const QString &flag : after.waitingFor)
            if (const QString w = waitInWords(flag); !w.isEmpty())
                waits << w;
        WatchEvent e = make(QStringLiteral("wait-warning"),
                            waits.isEmpty() ? after.waitWarning
                                            : tr("The run has waited longer than expected for %1.")
                                                  .arg(waits.join(QStringLiteral(", "))),
                            after);
        e.json.insert(QStringLiteral("waitWarning"), after.waitWarning);
        events.append(e);
    }

    // Asks for a change of state, so a run that stays Ended through many snapshots is told once.
    if (after.run != before.run &&
        (after.run == WatchRunState::Ended || after.run == WatchRunState::Stopped)) {
        const StatusCounts c = countEntries(after.entries);
        const QString counts = tr("%1 ended well, %2 with an error, %3 stopped, %4 not run.")
                                   .arg(c.done)
                                   .arg(c.errors)
                                   .arg(c.stopped)
                                   .arg(c.toGo);
        const bool ended = after.run == WatchRunState::Ended;
        WatchEvent e = make(ended ? QStringLiteral("ended") : QStringLiteral("stopped"),
                            (ended ? tr("The run has ended.") : tr("The run has stopped.")) +
                                QLatin1Char(' ') + counts,
                            after);
        e.json.insert(QStringLiteral("counts"), QJsonObject{{QStringLiteral("done"), c.done},
                                                            {QStringLiteral("errors"), c.errors},
                                                            {QStringLiteral("stopped"), c.stopped},
                                                            {QStringLiteral("toGo"), c.toGo}});
        events.append(e);
    }

    // Told when a late entry first appears, or when a run starts with one already known. A change
    // of the late row from 12 to 9 makes no event; after a spell with none late, the next one
    // does.
    if (inRun(after) && after.firstLateNumber > 0 &&
        (before.firstLateNumber <= 0 || !inRun(before))) {
        const StatusEntry *late = entryNumbered(after, after.firstLateNumber);
        WatchEvent e =
            make(QStringLiteral("beamtime"),
                 tr("The beamtime ends at %1, before entry %2 can finish.")
                     .arg(after.beamtimeEnd.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                          late ? entryLabel(*late) : QString::number(after.firstLateNumber)),
                 after);
        e.json.insert(QStringLiteral("beamtimeEnd"), watchTimeText(after.beamtimeEnd));
        e.json.insert(QStringLiteral("firstLate"), after.firstLateNumber);
        events.append(e);
    }

    // With m_aheadMin at 10, an action 600 seconds away is announced, one 601 seconds away not
    // yet. An invalid time on either side rules the event out.
    const StatusNextAction &a = after.nextAction;
    // An action due now is a prompt already, not one ahead.
    if (m_aheadMin > 0 && inRun(after) && a.set && a.at.isValid() && after.now.isValid() &&
        a.at > after.now && after.now.secsTo(a.at) <= qint64(m_aheadMin) * 60) {
        // The time is left out of the key: it may shift from snapshot to snapshot, and each shift
        // would announce the same action again.
        const QString key = QStringLiteral("%1|%2").arg(a.number).arg(a.what);
        if (!m_aheadSent.contains(key)) {
            m_aheadSent.insert(key);
            WatchEvent e = make(
                QStringLiteral("ahead"),
                tr("Operator action at %1, before entry %2: %3")
                    .arg(a.at.toString(QStringLiteral("hh:mm")), QString::number(a.number), a.what),
                after);
            e.json.insert(QStringLiteral("nextAction"),
                          QJsonObject{{QStringLiteral("number"), a.number},
                                      {QStringLiteral("sample"), a.sample},
                                      {QStringLiteral("what"), a.what},
                                      {QStringLiteral("at"), watchTimeText(a.at)}});
            events.append(e);
        }
    }
    return events;
}
