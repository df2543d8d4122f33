/*
 * Turns a snapshot of the run into the JSON that the status service sends. statusJson() is the
 * whole status, made of statusJsonWithoutPlan() and planJson(); planJsonBytes() writes the same
 * plan directly as text, and entriesJson() gives the schedule. The functions work on the snapshot
 * passed in and keep nothing between calls. One convention runs through the replies: an unknown
 * time, duration or row is null, never a negative number or an empty text. The state names are
 * read by the page, whose labels are keyed by them.
 */
#include "watch/statussnapshot.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

#include <cmath>

// The switch has no default, so a compiler can point out a state added to the enum and not here.
// The return after it serves a value outside the enum.
QString watchRunStateName(WatchRunState state)
{
    switch (state) {
    case WatchRunState::Idle:
        return QStringLiteral("idle");
    case WatchRunState::Running:
        return QStringLiteral("running");
    case WatchRunState::Held:
        return QStringLiteral("held");
    case WatchRunState::Stopped:
        return QStringLiteral("stopped");
    case WatchRunState::Ended:
        return QStringLiteral("ended");
    }
    return QStringLiteral("idle");
}

// None gives an empty text, but the status does not send that: statusJsonWithoutPlan() writes null
// for it.
QString watchHoldName(WatchHold hold)
{
    switch (hold) {
    case WatchHold::None:
        return QString();
    case WatchHold::Server:
        return QStringLiteral("server");
    case WatchHold::Target:
        return QStringLiteral("target");
    }
    return QString();
}

// These names go out in the entries reply, and the page's labels have them after "entry-"; change
// both together.
QString watchEntryStateName(WatchEntryState state)
{
    switch (state) {
    case WatchEntryState::NotYetRun:
        return QStringLiteral("not-run");
    case WatchEntryState::Measuring:
        return QStringLiteral("measuring");
    case WatchEntryState::EndedWell:
        return QStringLiteral("ended-well");
    case WatchEntryState::Error:
        return QStringLiteral("error");
    case WatchEntryState::Stopped:
        return QStringLiteral("stopped");
    case WatchEntryState::Skipped:
        return QStringLiteral("skipped");
    }
    return QStringLiteral("not-run");
}

// Qt writes a local time in ISO form without its offset, and a reader elsewhere could not place
// it. Converting to a fixed offset first makes the text end in, say, +01:00. Fractions of a second
// are dropped.
QString watchTimeText(const QDateTime &at)
{
    return at.isValid() ? at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate) : QString();
}

// Gives the time a fixed offset if the offset is the same at both ends of the span, so that times
// reckoned from it within the span keep the right clock reading. If the clocks change from +01:00
// to +02:00 before the span's end, the time is returned as it came. The fixed form is also what
// appendTime() can write without help from Qt's formatter.
QDateTime watchFixedOffset(const QDateTime &at, qint64 spanMs)
{
    if (!at.isValid() || at.timeSpec() == Qt::OffsetFromUTC || at.timeSpec() == Qt::UTC)
        return at;
    const int offset = at.offsetFromUtc();
    if (at.addMSecs(spanMs).offsetFromUtc() != offset)
        return at;
    return at.toOffsetFromUtc(offset);
}

WatchRareText &WatchRareText::operator=(const QString &text)
{
    // An empty text holds no data at all, which keeps the common entry without a message small.
    if (text.isEmpty()) {
        d.reset();
    } else if (!d || d->text != text) {
        // A different text gets a new Data; the old one is not written to. An equal text keeps the
        // Data already held.
        d = new Data;
        d->text = text;
    }
    return *this;
}

// Compares field by field, so a field added to StatusEntry has to be added here, or a change in it
// would go unseen.
bool StatusEntry::operator==(const StatusEntry &o) const
{
    return number == o.number && inCutBuffer == o.inCutBuffer && exec == o.exec &&
           sample == o.sample && holder == o.holder && elementEdge == o.elementEdge &&
           dataFile == o.dataFile && estimateSec == o.estimateSec &&
           estimateScanType == o.estimateScanType && state == o.state && start == o.start &&
           end == o.end && message == o.message;
}

// Some entries fall in no group: those skipped, and those not yet run whose exec is off. The
// counts can therefore add up to less than the total. Of five entries, two ended well, one
// measuring, one waiting with exec on and one skipped give done 2 and toGo 2.
StatusCounts countEntries(const QVector<StatusEntry> &entries)
{
    StatusCounts c;
    for (const StatusEntry &e : entries) {
        switch (e.state) {
        case WatchEntryState::EndedWell:
            ++c.done;
            break;
        case WatchEntryState::Error:
            ++c.errors;
            break;
        case WatchEntryState::Stopped:
            ++c.stopped;
            break;
        case WatchEntryState::Measuring:
            ++c.toGo;
            break;
        case WatchEntryState::NotYetRun:
            if (e.exec)
                ++c.toGo;
            break;
        case WatchEntryState::Skipped:
            break;
        }
    }
    return c;
}

namespace
{
// A negative, infinite or NaN value stands for unknown and becomes null. The test must come before
// llround(), whose result is not defined for such values. Halves round away from zero: 12.5 gives
// 13.
QJsonValue seconds(double sec)
{
    if (!std::isfinite(sec) || sec < 0)
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(qint64(std::llround(sec)));
}

// Null for an entry in the cut buffer, which has no row.
QJsonValue rowNumber(const StatusEntry &e)
{
    return e.inCutBuffer ? QJsonValue(QJsonValue::Null) : QJsonValue(e.number);
}

QJsonValue timeOrNull(const QDateTime &at)
{
    return at.isValid() ? QJsonValue(watchTimeText(at)) : QJsonValue(QJsonValue::Null);
}
} // namespace

// Carries the estimate as the entry holds it; the overload that also takes the snapshot puts the
// corrected one in its place.
QJsonObject entryJson(const StatusEntry &e)
{
    return QJsonObject{
        {QStringLiteral("number"), rowNumber(e)},
        {QStringLiteral("inCutBuffer"), e.inCutBuffer},
        {QStringLiteral("exec"), e.exec},
        {QStringLiteral("sample"), e.sample},
        {QStringLiteral("holder"), e.holder},
        {QStringLiteral("elementEdge"), e.elementEdge},
        {QStringLiteral("dataFile"), e.dataFile},
        {QStringLiteral("estimateSec"), seconds(e.estimateSec)},
        {QStringLiteral("state"), watchEntryStateName(e.state)},
        {QStringLiteral("start"), timeOrNull(e.start)},
        {QStringLiteral("end"), timeOrNull(e.end)},
        {QStringLiteral("message"), e.message.text()},
    };
}

// Scales the entry's estimate by the factor for its scan type, 1.0 if there is none, and caps it
// at the snapshot's longest estimate. 600 s with a factor of 1.5 is 900 s, and with a longest
// estimate of 800 s it is 800 s. An estimate that is unknown or has no scan type is returned as it
// is, without factor or cap; a negative longest estimate means no cap.
double watchEstimateSec(const StatusSnapshot &s, const StatusEntry &e)
{
    if (e.estimateScanType < 0 || e.estimateSec < 0)
        return e.estimateSec;
    const double sec = e.estimateSec * s.estimateFactors.value(e.estimateScanType, 1.0);
    return s.longestEstimateSec >= 0 ? std::min(sec, s.longestEstimateSec) : sec;
}

QJsonObject entryJson(const StatusEntry &entry, const StatusSnapshot &s)
{
    QJsonObject o = entryJson(entry);
    // insert() overwrites the value that the plain entryJson() has already written under this key.
    o.insert(QStringLiteral("estimateSec"), seconds(watchEstimateSec(s, entry)));
    return o;
}

// The same value that entryJson() would send, as bare JSON text: 12.4 gives 12 and -1 gives null.
QByteArray watchEstimateJson(double sec)
{
    const QJsonValue v = seconds(sec);
    return v.isNull() ? QByteArrayLiteral("null") : QByteArray::number(v.toInteger());
}

QJsonObject statusJson(const StatusSnapshot &s)
{
    QJsonObject o = statusJsonWithoutPlan(s);
    o.insert(QStringLiteral("plan"), planJson(s));
    return o;
}

// The status without the one part that may have to be computed when asked for, so that a caller
// can add the plan separately.
QJsonObject statusJsonWithoutPlan(const StatusSnapshot &s)
{
    QJsonObject o;
    o.insert(QStringLiteral("state"), watchRunStateName(s.run));
    o.insert(QStringLiteral("held"), s.held == WatchHold::None ? QJsonValue(QJsonValue::Null)
                                                               : QJsonValue(watchHoldName(s.held)));
    o.insert(QStringLiteral("heldWhy"),
             s.held == WatchHold::None ? QJsonValue(QJsonValue::Null) : QJsonValue(s.heldWhy));

    // current is an index into entries, not a row number. Outside the list, as with -1, there is
    // no current entry and null is sent.
    if (s.current >= 0 && s.current < s.entries.size()) {
        const StatusEntry &e = s.entries.at(s.current);
        QJsonObject cur{
            {QStringLiteral("number"), rowNumber(e)},
            {QStringLiteral("inCutBuffer"), e.inCutBuffer},
            {QStringLiteral("sample"), e.sample},
            {QStringLiteral("holder"), e.holder},
            {QStringLiteral("elementEdge"), e.elementEdge},
            {QStringLiteral("dataFile"), e.dataFile},
            {QStringLiteral("start"), timeOrNull(e.start)},
            {QStringLiteral("stage"), s.stage},
            {QStringLiteral("waitingFor"), QJsonArray::fromStringList(s.waitingFor)},
        };
        o.insert(QStringLiteral("current"), cur);
    } else {
        o.insert(QStringLiteral("current"), QJsonValue(QJsonValue::Null));
    }

    // total counts every entry, including those that countEntries() puts in no group.
    const StatusCounts c = countEntries(s.entries);
    o.insert(QStringLiteral("counts"),
             QJsonObject{{QStringLiteral("done"), c.done},
                         {QStringLiteral("errors"), c.errors},
                         {QStringLiteral("stopped"), c.stopped},
                         {QStringLiteral("toGo"), c.toGo},
                         {QStringLiteral("total"), int(s.entries.size())}});
    o.insert(QStringLiteral("remainingSec"), seconds(s.remainingSec));
    o.insert(QStringLiteral("estimatedEnd"), timeOrNull(s.estimatedEnd));
    // Row numbers start at 1, so 0 or less means that no entry is late.
    o.insert(QStringLiteral("beamtime"),
             QJsonObject{{QStringLiteral("end"), timeOrNull(s.beamtimeEnd)},
                         {QStringLiteral("firstLate"), s.firstLateNumber > 0
                                                           ? QJsonValue(s.firstLateNumber)
                                                           : QJsonValue(QJsonValue::Null)}});
    // The whole object is null when no action is ahead, so a reader has one thing to test.
    if (s.nextAction.set) {
        o.insert(QStringLiteral("nextAction"),
                 QJsonObject{{QStringLiteral("number"), s.nextAction.number},
                             {QStringLiteral("sample"), s.nextAction.sample},
                             {QStringLiteral("what"), s.nextAction.what},
                             {QStringLiteral("at"), timeOrNull(s.nextAction.at)}});
    } else {
        o.insert(QStringLiteral("nextAction"), QJsonValue(QJsonValue::Null));
    }

    // With no prompts this goes out as an empty array, not null; the lamps below do the same.
    QJsonArray prompts;
    for (const StatusPrompt &p : s.prompts)
        prompts.append(QJsonObject{{QStringLiteral("what"), p.what},
                                   {QStringLiteral("text"), p.text},
                                   {QStringLiteral("since"), timeOrNull(p.since)}});
    o.insert(QStringLiteral("prompts"), prompts);

    QJsonArray lamps;
    for (const StatusLamp &l : s.lamps)
        lamps.append(QJsonObject{{QStringLiteral("name"), l.name},
                                 {QStringLiteral("label"), l.label},
                                 {QStringLiteral("on"), l.on}});
    o.insert(QStringLiteral("lamps"), lamps);
    o.insert(QStringLiteral("messages"),
             QJsonObject{{QStringLiteral("error"), s.errorMessage},
                         {QStringLiteral("remoteError"), s.remoteErrorMessage},
                         {QStringLiteral("waitWarning"), s.waitWarning}});
    o.insert(QStringLiteral("connection"),
             QJsonObject{{QStringLiteral("server"), s.serverConnected},
                         {QStringLiteral("target"), s.targetConnected}});
    o.insert(QStringLiteral("serviceEnds"), timeOrNull(s.serviceEnds));
    return o;
}

namespace
{
// The plan a snapshot carries, or the one it makes when a reply asks for it.
struct SnapshotPlan {
    QVector<StatusPlanned> entries;
    QVector<StatusNextAction> ahead;
};
// makePlan is called only if the snapshot has neither planned entries nor actions yet; lists
// already filled in are used as they are. Each call may run it anew, since the result is not
// stored in the snapshot.
SnapshotPlan planOf(const StatusSnapshot &s)
{
    SnapshotPlan plan;
    if (s.makePlan && s.planned.isEmpty() && s.actionsAhead.isEmpty()) {
        s.makePlan(plan.entries, plan.ahead);
    } else {
        plan.entries = s.planned;
        plan.ahead = s.actionsAhead;
    }
    return plan;
}
} // namespace

QJsonObject planJson(const StatusSnapshot &s)
{
    const SnapshotPlan plan = planOf(s);
    const QVector<StatusPlanned> &plannedEntries = plan.entries;
    const QVector<StatusNextAction> &ahead = plan.ahead;
    QJsonArray planned;
    for (const StatusPlanned &p : plannedEntries)
        planned.append(QJsonObject{
            {QStringLiteral("number"), p.number > 0 ? QJsonValue(p.number) : QJsonValue()},
            {QStringLiteral("start"), timeOrNull(p.start)},
            {QStringLiteral("end"), timeOrNull(p.end)}});
    QJsonArray actions;
    for (const StatusNextAction &a : ahead)
        actions.append(QJsonObject{{QStringLiteral("number"), a.number},
                                   {QStringLiteral("sample"), a.sample},
                                   {QStringLiteral("what"), a.what},
                                   {QStringLiteral("at"), timeOrNull(a.at)}});
    // QJsonObject sorts its keys, so actions comes out before entries; planJsonBytes() repeats
    // that order by hand.
    return QJsonObject{{QStringLiteral("entries"), planned}, {QStringLiteral("actions"), actions}};
}

namespace
{
// Writes exactly width digits from the right, with leading zeros: 7 with width 2 gives 07. The
// value must not be negative, width must not exceed the 12 places of the buffer, and digits beyond
// width are lost.
void appendDigits(QByteArray &out, int value, int width)
{
    char digits[12];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

// A time as watchTimeText() writes it, in quotes, or null; written directly for a time with a
// fixed offset (the plan's times), else by watchTimeText() itself.
void appendTime(QByteArray &out, const QDateTime &at)
{
    if (!at.isValid()) {
        out += "null";
        return;
    }
    const Qt::TimeSpec spec = at.timeSpec();
    const QDate date = at.date();
    // The digit-by-digit way below holds for four-digit years and offsets of whole minutes; other
    // times take the slower way here. QJsonDocument takes an array or an object but no bare
    // string, so the text is wrapped in an array and the two brackets are cut off again.
    if ((spec != Qt::OffsetFromUTC && spec != Qt::UTC) || date.year() < 1000 ||
        date.year() > 9999 || at.offsetFromUtc() % 60 != 0) {
        out += QJsonDocument(QJsonArray{watchTimeText(at)})
                   .toJson(QJsonDocument::Compact)
                   .mid(1)
                   .chopped(1);
        return;
    }
    const QTime time = at.time();
    out += '"';
    appendDigits(out, date.year(), 4);
    out += '-';
    appendDigits(out, date.month(), 2);
    out += '-';
    appendDigits(out, date.day(), 2);
    out += 'T';
    appendDigits(out, time.hour(), 2);
    out += ':';
    appendDigits(out, time.minute(), 2);
    out += ':';
    appendDigits(out, time.second(), 2);
    // A zero offset is written as Z, as watchTimeText() does, because Qt turns a fixed offset of 0
    // into UTC.
    const int offset = at.offsetFromUtc();
    if (offset == 0) {
        out += 'Z';
    } else {
        // The sign is written apart, so the division works on a positive number: -12600 s is 210
        // minutes and gives -03:30.
        const int minutes = std::abs(offset) / 60;
        out += offset < 0 ? '-' : '+';
        appendDigits(out, minutes / 60, 2);
        out += ':';
        appendDigits(out, minutes % 60, 2);
    }
    out += '"';
}
} // namespace

// Gives the same plan as planJson() in compact form, but writes the planned entries straight into
// the buffer and so avoids a JSON object for each. The keys must stay in alphabetical order, as
// QJsonObject would put them, for the two texts to agree.
QByteArray planJsonBytes(const StatusSnapshot &s)
{
    const SnapshotPlan plan = planOf(s);
    const QVector<StatusPlanned> &plannedEntries = plan.entries;
    // This temporary snapshot holds the actions alone, so planJson() builds their array without
    // going through the planned entries again.
    StatusSnapshot actionsOnly;
    actionsOnly.actionsAhead = plan.ahead;
    // The actions are few and carry the operator's texts: written by the JSON classes.
    const QByteArray actions =
        QJsonDocument(planJson(actionsOnly).value(QStringLiteral("actions")).toArray())
            .toJson(QJsonDocument::Compact);
    QByteArray out;
    // The 80 bytes for each entry are a guide for the allocation, not a limit; the array grows if
    // the text is longer.
    out.reserve(actions.size() + 32 + plannedEntries.size() * 80);
    out += "{\"actions\":";
    out += actions;
    out += ",\"entries\":[";
    for (qsizetype i = 0; i < plannedEntries.size(); ++i) {
        const StatusPlanned &p = plannedEntries.at(i);
        // The comma goes before each entry but the first, so none is left hanging at the end.
        if (i > 0)
            out += ',';
        out += "{\"end\":";
        appendTime(out, p.end);
        out += ",\"number\":";
        out += p.number > 0 ? QByteArray::number(p.number) : QByteArrayLiteral("null");
        out += ",\"start\":";
        appendTime(out, p.start);
        out += '}';
    }
    out += "]}";
    return out;
}

bool samePlan(const StatusSnapshot &a, const StatusSnapshot &b)
{
    // Two functions cannot be compared, so planKey stands for the plan they would make, and
    // neither is run here. A snapshot with a function and one without count as different, whatever
    // their lists hold.
    if (a.makePlan || b.makePlan)
        return bool(a.makePlan) == bool(b.makePlan) && a.planKey == b.planKey;
    const auto samePlanned = [](const StatusPlanned &x, const StatusPlanned &y) {
        return x.number == y.number && x.start == y.start && x.end == y.end;
    };
    const auto sameAction = [](const StatusNextAction &x, const StatusNextAction &y) {
        return x.set == y.set && x.number == y.number && x.sample == y.sample && x.what == y.what &&
               x.at == y.at;
    };
    // With both ends given for each list, std::equal also finds lists of different length unequal
    // and does not read past the shorter one.
    return std::equal(a.planned.cbegin(), a.planned.cend(), b.planned.cbegin(), b.planned.cend(),
                      samePlanned) &&
           std::equal(a.actionsAhead.cbegin(), a.actionsAhead.cend(), b.actionsAhead.cbegin(),
                      b.actionsAhead.cend(), sameAction);
}

// Estimates are sent with factor and cap applied. "current" is the row number and not the index,
// and is null both when nothing is current and when the current entry lies in the cut buffer.
QJsonObject entriesJson(const StatusSnapshot &s)
{
    QJsonArray list;
    for (const StatusEntry &e : s.entries)
        list.append(entryJson(e, s));
    return QJsonObject{{QStringLiteral("entries"), list},
                       {QStringLiteral("current"), s.current >= 0 && s.current < s.entries.size()
                                                       ? rowNumber(s.entries.at(s.current))
                                                       : QJsonValue(QJsonValue::Null)}};
}

// One is kept for every entry of the schedule: the packing above is what keeps it this small.
static_assert(sizeof(void *) != 8 || sizeof(StatusEntry) <= 136, "StatusEntry grew");
