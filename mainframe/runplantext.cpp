/*
 * Turns the planner's numbers into the translated sentences the views show. The functions keep no
 * state: durations and offsets come in as seconds, and each clock time is counted from the `now`
 * the caller hands in, so the texts of one refresh agree when they get the same `now`. The longer
 * lines are put together from duration, clockIn, entryName and actionKinds or actionDetails, so a
 * change to one of these shows in several sentences at once.
 */
#include "mainframe/runplantext.h"

#include <QStringList>
#include <cmath>

#include "plan/setupchange.h"

// Rounds up, so a started minute counts whole: 61 s gives 2 min, 3600 s gives "1 h 00 min" and
// 3601 s "1 h 01 min". Zero, negative, infinite and NaN input all give 0 min; the finite check
// must come before the cast, which is undefined for such values.
QString RunPlanText::duration(double sec)
{
    const qint64 minutes = std::isfinite(sec) && sec > 0 ? qint64(std::ceil(sec / 60.0)) : 0;
    if (minutes < 60)
        return tr("%1 min").arg(minutes);
    return tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString RunPlanText::clock(const QDateTime &at, const QDateTime &now)
{
    if (at.date() == now.date())
        return at.toString(QStringLiteral("hh:mm"));
    return at.toString(QStringLiteral("MM-dd hh:mm"));
}

// An offset that is negative or not finite gives the time of `now` itself, matching the 0 min that
// duration shows for it.
QString RunPlanText::clockIn(double sec, const QDateTime &now)
{
    // Round to the minute the way the durations are shown.
    const qint64 s = std::isfinite(sec) && sec > 0 ? qint64(std::ceil(sec)) : 0;
    return clock(now.addSecs(s), now);
}

// An entry without a symbol still gets a readable name, with "?" in its place.
QString RunPlanText::edge(const QString &symbol, int edgeIndex)
{
    return QStringLiteral("%1 %2").arg(symbol.isEmpty() ? QStringLiteral("?") : symbol,
                                       edgeNameOf(edgeIndex));
}

QString RunPlanText::entryName(const PlanEntry &entry)
{
    return tr("entry %1 (%2)").arg(entry.number).arg(edge(entry.symbol, entry.edgeIndex));
}

QString RunPlanText::remaining(bool running, double sec, const QDateTime &now)
{
    if (running)
        return tr("Remaining %1 · ends about %2").arg(duration(sec), clockIn(sec, now));
    return tr("Schedule takes about %1 · ends about %2 when started now")
        .arg(duration(sec), clockIn(sec, now));
}

QString RunPlanText::late(const PlanEntry &entry, const QDateTime &end, const QDateTime &now)
{
    return tr("%1 will not finish before the end of beamtime (%2)")
        .arg(entryName(entry), clock(end, now));
}

// The order is fixed: gases, mirror, monochromator. With no flag set the result is an empty
// string, so callers pass an action that has at least one.
QString RunPlanText::actionKinds(const OperatorAction &a)
{
    QStringList kinds;
    if (a.gases)
        kinds << tr("IC gases");
    if (a.hocm)
        kinds << tr("mirror mode");
    if (a.mono)
        kinds << tr("monochromator mode");
    return kinds.join(tr(", "));
}

// Each flag says that a prompt comes; comparing old with new only chooses its wording. With hocm
// set, 0 to 1 reads "mirror mode (0 to 1)", while 0 and 0 reads "mirror mode check (0)". The gases
// count as unchanged only if both symbol and edge are the same.
QString RunPlanText::actionDetails(const OperatorAction &a)
{
    QStringList parts;
    // The first entry's prompts change nothing: they ask for a check of the set-up.
    if (a.gases && a.oldSymbol == a.newSymbol && a.oldEdgeIndex == a.newEdgeIndex)
        parts << tr("IC gases check (%1-%2)").arg(a.newSymbol, edgeNameOf(a.newEdgeIndex));
    else if (a.gases)
        parts << tr("IC gases (%1-%2 to %3-%4)")
                     .arg(a.oldSymbol, edgeNameOf(a.oldEdgeIndex), a.newSymbol,
                          edgeNameOf(a.newEdgeIndex));
    if (a.hocm && a.oldHocm == a.newHocm)
        parts << tr("mirror mode check (%1)").arg(a.newHocm);
    else if (a.hocm)
        parts << tr("mirror mode (%1 to %2)").arg(a.oldHocm).arg(a.newHocm);
    if (a.mono && a.oldMono == a.newMono)
        parts << tr("monochromator mode check (%1)").arg(a.newMono);
    else if (a.mono)
        parts << tr("monochromator mode (%1 to %2)").arg(a.oldMono).arg(a.newMono);
    return parts.join(tr(", "));
}

// `entry` must be the one at the action's listIndex, since nothing here checks that they belong
// together. atSec counts from `now`.
QString RunPlanText::nextAction(const OperatorAction &a, const PlanEntry &entry,
                                const QDateTime &now)
{
    return tr("Next operator action: %1 before %2, about %3")
        .arg(actionKinds(a), entryName(entry), clockIn(a.atSec, now));
}

QString RunPlanText::noNextAction()
{
    return tr("Next operator action: none expected");
}

QString RunPlanText::promptsWaiting(int count)
{
    // The count fills %n and also picks the plural form in the translation.
    return tr("Operator action needed now: %n prompt(s) waiting", nullptr, count);
}

QString RunPlanText::promptsLeftOpen(int count)
{
    return tr("No run going on: %n prompt(s) still open", nullptr, count);
}

QString RunPlanText::expectedPrompt(const OperatorAction &a, const PlanEntry &entry,
                                    const QDateTime &now)
{
    return tr("Expected prompt before %1, about %2: %3")
        .arg(entryName(entry), clockIn(a.atSec, now), actionDetails(a));
}

QString RunPlanText::noExpectedPrompt()
{
    return tr("No operator prompt is expected in this run.");
}

QString RunPlanText::runEstimate(double sec, const QDateTime &now)
{
    return tr("Run estimate: %1, ends about %2.").arg(duration(sec), clockIn(sec, now));
}

QString RunPlanText::entryMeasured(int number, int scanType, double measuredSec,
                                   double estimatedSec, double factor)
{
    const QString kind = scanType == 0   ? tr("quick scans")
                         : scanType == 1 ? tr("step scans")
                                         : tr("these scans");
    // Both times are rounded up to minutes, so 61 s measured against 119 s estimated reads as 2
    // min for both. The factor keeps two decimals.
    return tr("Entry %1 took %2 (estimated %3); %4 are now estimated at %5 times the base "
              "estimate.")
        .arg(number)
        .arg(duration(measuredSec), duration(estimatedSec), kind, QString::number(factor, 'f', 2));
}

QString RunPlanText::entryEstimate(double sec)
{
    return tr("≈ %1").arg(duration(sec));
}

QString RunPlanText::entryTook(double sec)
{
    // The second string is a hint for translators and is not shown.
    return tr("took %1", "an entry that ended, under its number").arg(duration(sec));
}

QString RunPlanText::entryTookTip(double sec)
{
    return tr("Measured in %1 (prompt waits left out)").arg(duration(sec));
}

QString RunPlanText::entryEstimateTip(double sec, double factor)
{
    QString tip = tr("Estimated duration: %1").arg(duration(sec));
    // A factor of 1 leaves the base estimate as it is, so there is no correction to explain.
    if (factor != 1.0)
        tip += QLatin1Char('\n') +
               tr("Corrected by the entries already measured: %1 times the base estimate.")
                   .arg(QString::number(factor, 'f', 2));
    return tip;
}
