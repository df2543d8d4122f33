/*
 * Plays the measurement program: handle() takes one command, checks it, changes the setup or
 * starts a move or measurement, and returns the answer text. Events are queued on the timeline,
 * and the actions that end a move or measurement update the state there before they send their
 * event. A nonzero timeline id in measEnd_ or darkEnd_ marks a measurement as running; start(),
 * measDark(), stop() and the end actions keep it in step.
 */
#include "sim/dorvak-sim/targetmodel.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace
{

// Writes `value` only on success, so callers may pass a field such as atom_ directly and a bad
// command keeps the old setting. Missing parameters count as bad; extra ones are ignored.
bool intParam(const QStringList &params, int i, int min, int max, int &value)
{
    if (i >= params.size())
        return false;
    bool ok = false;
    const int v = params[i].toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    value = v;
    return true;
}

bool realParam(const QStringList &params, int i, double min, double max, double &value)
{
    if (i >= params.size())
        return false;
    bool ok = false;
    const double v = params[i].toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min || v > max)
        return false;
    value = v;
    return true;
}

// A text argument: the one parameter without its quotes, else the whole text.
QString textParam(const QString &paramText, const QStringList &params)
{
    return params.size() == 1 ? params.first() : paramText.trimmed();
}

constexpr double MaxBlockTime = 1e6; // seconds
constexpr int MaxPoints = 10000000;

} // namespace

TargetModel::TargetModel(Timeline &timeline, EventSink sendEvent, double timeScale,
                         TargetFaults faults, TargetTimes times)
    : timeline_(timeline), sendEvent_(std::move(sendEvent)), timeScale_(timeScale), faults_(faults),
      times_(times)
{
}

// Turns 2 s at a time scale of 0.5 into 1000 ms. The clamp keeps the cast valid: 64 blocks of
// 10000000 points at 1e6 s each and a scale of 1000 would be 6.4e20 ms, beyond a qint64.
qint64 TargetModel::scaled(double seconds) const
{
    const double ms = seconds * timeScale_ * 1000.0;
    return qint64(std::clamp(ms, 0.0, 1e15));
}

void TargetModel::post(double seconds, const QString &event)
{
    timeline_.after(scaled(seconds), [this, event] { sendEvent_(event); });
}

QString TargetModel::refuse(const QString &command, const QString &reason)
{
    post(0, QStringLiteral("EvErrRemote %1: %2").arg(command, reason));
    return QStringLiteral("Er: %1").arg(reason);
}

QString TargetModel::handle(const QString &name, const QString &paramText,
                            const QStringList &params)
{
    // The order matters for the counters: a command turned away here is not counted by
    // refusedOnPurpose(), and one refused on purpose does not reach start() or moveHolder(). With
    // "Start:1" refused and failStart 1, the second "Start" is the one that fails.
    if (faults_.requireRemote && !remoteOn_ && name != QLatin1String("RemoteOn"))
        return refuse(name, QStringLiteral("Remote mode is off."));
    const QString onPurpose = refusedOnPurpose(name, params);
    if (!onPurpose.isEmpty())
        return onPurpose;

    const QString ok = QStringLiteral("Ok:");
    const QString badArgs = QStringLiteral("Bad parameters [%1].").arg(paramText.trimmed());
    int i = 0;
    double r = 0;

    if (name == QLatin1String("RemoteOn")) {
        remoteOn_ = true;
        return ok;
    }
    if (name == QLatin1String("SetAutoModeEnable")) {
        if (!intParam(params, 0, 0, 1, i))
            return refuse(name, badArgs);
        autoMode_ = i == 1;
        return ok;
    }
    if (name == QLatin1String("SelectAtom")) {
        if (!intParam(params, 0, 1, 118, atom_))
            return refuse(name, badArgs);
        return ok;
    }
    if (name == QLatin1String("SelectEdge")) {
        if (!intParam(params, 0, 0, 3, edge_))
            return refuse(name, badArgs);
        return ok;
    }
    if (name == QLatin1String("SetCurrentEnergy"))
        return moveMono(params);
    if (name == QLatin1String("MoveSHolderTo"))
        return moveHolder(QStringList{textParam(paramText, params)});
    if (name == QLatin1String("SetXafsMode")) {
        if (!intParam(params, 0, 0, 1, i))
            return refuse(name, badArgs);
        quick_ = i == 1;
        return ok;
    }
    if (name == QLatin1String("SelectXafsMeasMode")) {
        if (!intParam(params, 0, 0, 1000000, measModeCode_))
            return refuse(name, badArgs);
        return ok;
    }
    if (name == QLatin1String("SetXafsFileName")) {
        const QString file = textParam(paramText, params);
        if (file.isEmpty())
            return refuse(name, QStringLiteral("No file name."));
        fileName_ = file;
        return ok;
    }
    if (name == QLatin1String("SetXafsMeasComment")) {
        comment_ = textParam(paramText, params);
        return ok;
    }
    if (name == QLatin1String("SelectXafsMeasType")) {
        if (!intParam(params, 0, 0, 3, i) || i == 1)
            return refuse(name, badArgs);
        measType_ = i;
        // Takes the user's blocks out of use: after "SetBlockNum 5", type 3 in step mode counts 3
        // blocks again. Block times stay.
        userBlocks_ = false;
        return ok;
    }
    if (name == QLatin1String("GetBlockNum"))
        return faults_.blockCountAnswer.isEmpty() ? QString::number(blockCount())
                                                  : faults_.blockCountAnswer;
    if (name == QLatin1String("SetBlockUnit")) {
        if (!intParam(params, 0, 0, 3, blockUnit_))
            return refuse(name, badArgs);
        return ok;
    }
    if (name == QLatin1String("SetBlockNum")) {
        if (!intParam(params, 0, 1, MaxBlocks, i))
            return refuse(name, badArgs);
        userBlocks_ = true;
        // Resizes to i and clears the blocks, so they have 0 points and add no time in step mode
        // until setBlock() fills them. times_s_ is left as it was.
        blocks_.fill(Block(), i);
        return ok;
    }
    if (name == QLatin1String("SetBlock"))
        return setBlock(params);
    if (name == QLatin1String("SetMeasTime")) {
        if (!intParam(params, 0, 0, MaxBlocks - 1, i) || !realParam(params, 1, 0, MaxBlockTime, r))
            return refuse(name, badArgs);
        times_s_[i] = r;
        return ok;
    }
    if (name == QLatin1String("SetMeasDarkTime")) {
        if (!realParam(params, 0, 0, MaxBlockTime, darkTime_))
            return refuse(name, badArgs);
        return ok;
    }
    if (name == QLatin1String("MeasDark"))
        return measDark();
    if (name == QLatin1String("SetMeasDarkMode")) {
        if (!intParam(params, 0, 0, 1, darkMode_))
            return refuse(name, badArgs);
        return ok;
    }
    if (name == QLatin1String("Start"))
        return start();
    if (name == QLatin1String("Stop"))
        return stop();
    post(0, QStringLiteral("EvErrRemote Unknown command [%1]").arg(name));
    return QStringLiteral("Er: Unknown Command");
}

QString TargetModel::refusedOnPurpose(const QString &name, const QStringList &params)
{
    refusalMatches_.resize(faults_.refusals.size());
    bool byAnswer = false;
    bool byEvent = false;
    for (qsizetype i = 0; i < faults_.refusals.size(); ++i) {
        const TargetRefusal &r = faults_.refusals.at(i);
        // Compares the name and as many leading parameters as the head lists, as text:
        // {"SetBlock", "1"} matches "SetBlock 1 0 5" but not "SetBlock 10" or "SetBlock 01".
        if (r.head.isEmpty() || r.head.first() != name || params.size() < r.head.size() - 1 ||
            params.mid(0, r.head.size() - 1) != r.head.mid(1))
            continue;
        // Counts before testing N and goes on through the list, so every matching refusal keeps
        // its own count even when another one already refuses the command.
        ++refusalMatches_[i];
        if (r.nth == 0 || refusalMatches_[i] == r.nth) {
            byAnswer = byAnswer || r.byAnswer;
            byEvent = byEvent || r.byEvent;
        }
    }
    if (!byAnswer && !byEvent)
        return QString();
    const QString command = (QStringList{name} + params).join(QLatin1Char(' '));
    if (byEvent)
        post(0, QStringLiteral("EvErrRemote %1: refused on purpose.").arg(command));
    return byAnswer ? QStringLiteral("Er: %1 refused on purpose.").arg(command)
                    : QStringLiteral("Ok:");
}

QString TargetModel::moveMono(const QStringList &params)
{
    const QString name = QStringLiteral("SetCurrentEnergy");
    double keV = 0;
    if (!realParam(params, 0, 0, 1e6, keV) || keV <= 0)
        return refuse(name, QStringLiteral("Bad energy [%1].").arg(params.value(0)));
    if (monoMoving_)
        return refuse(name, QStringLiteral("The monochromator is moving."));
    monoMoving_ = true;
    post(0, QStringLiteral("EvMovingCurTh 1"));
    timeline_.after(scaled(times_.monoMove), [this, keV] {
        monoMoving_ = false;
        energyKeV_ = keV;
        sendEvent_(QStringLiteral("EvMovingCurTh 0"));
    });
    return QStringLiteral("Ok:");
}

QString TargetModel::moveHolder(const QStringList &params)
{
    const QString name = QStringLiteral("MoveSHolderTo");
    const QString to = params.value(0);
    if (to.isEmpty())
        return refuse(name, QStringLiteral("No holder position."));
    if (holderMoving_)
        return refuse(name, QStringLiteral("The sample holder is moving."));
    // Only accepted moves are counted, starting at 1, so a failHolder of 0 matches none. With 2,
    // the second accepted move is answered "Ok:" and fails at its end, leaving holder_ at the old
    // position.
    const bool fails = ++holderMoves_ == faults_.failHolder;
    holderMoving_ = true;
    post(0, QStringLiteral("EvChangerMoving 1"));
    timeline_.after(scaled(times_.holderMove), [this, to, fails] {
        holderMoving_ = false;
        // The error goes first, so a listener stops before it sees the holder at rest.
        if (fails)
            sendEvent_(
                QStringLiteral("EvErrChangerMove The sample holder did not reach [%1].").arg(to));
        else
            holder_ = to;
        sendEvent_(QStringLiteral("EvChangerMoving 0"));
    });
    return QStringLiteral("Ok:");
}

QString TargetModel::measDark()
{
    if (darkEnd_ || measEnd_)
        return refuse(QStringLiteral("MeasDark"), QStringLiteral("A measurement is running."));
    darkEnd_ = timeline_.after(scaled(darkTime_), [this] {
        // Cleared before the event so that a listener reacting to it at once finds the model free
        // for the next measurement.
        darkEnd_ = 0;
        sendEvent_(QStringLiteral("EvEndDarkMeas"));
    });
    return QStringLiteral("Ok:");
}

QString TargetModel::start()
{
    // Counts each "Start" that gets here, also those then refused for a running measurement or a
    // missing file name; the forced failure is tested first and wins.
    const bool fails = ++starts_ == faults_.failStart;
    QString reason;
    if (fails)
        reason = QStringLiteral("The measurement could not be started.");
    else if (measEnd_ || darkEnd_)
        reason = QStringLiteral("A measurement is running.");
    else if (fileName_.isEmpty())
        reason = QStringLiteral("No data file name is set.");
    if (!reason.isEmpty()) {
        post(0, QStringLiteral("EvErrStartXAFSMeas %1").arg(reason));
        return QStringLiteral("Er: %1").arg(reason);
    }
    // Fixed for this run, since "SetXafsMode" may change quick_ before the end event is chosen.
    measQuick_ = quick_;
    post(0, measQuick_ ? QStringLiteral("EvStartQMeas") : QStringLiteral("EvStartMeas"));
    const bool lost = ++measurements_ == faults_.loseEnd;
    // The duration is fixed now; later time settings do not move the end. The start event is
    // queued first, so at a time scale of 0, where both can fall in the same millisecond,
    // EventTimeline still sends it ahead of the end.
    measEnd_ = timeline_.after(scaled(measuringSeconds()), [this, lost] {
        measEnd_ = 0;
        // A lost end still clears measEnd_, so the model takes a new "Start"; only the event is
        // missing.
        if (!lost)
            sendEvent_(measQuick_ ? QStringLiteral("EvEndQMeas") : QStringLiteral("EvEndMeas"));
    });
    return QStringLiteral("Ok:");
}

// "Stop" ends a running dark or XAFS measurement at once, with its end event.
// With --late-end the end event comes that long after the "Stop" (the file being closed);
// a new measurement is taken meanwhile.
QString TargetModel::stop()
{
    // Cancelling first keeps the regular end from firing as well. With nothing running the answer
    // is still "Ok:" and no event follows.
    if (darkEnd_ && timeline_.cancel(darkEnd_)) {
        darkEnd_ = 0;
        endStopped(QStringLiteral("EvEndDarkMeas"));
    }
    if (measEnd_ && timeline_.cancel(measEnd_)) {
        measEnd_ = 0;
        endStopped(measQuick_ ? QStringLiteral("EvEndQMeas") : QStringLiteral("EvEndMeas"));
    }
    return QStringLiteral("Ok:");
}

// The late end is in real milliseconds, not scaled: 500 stays 500 at a time scale of 0.01.
// closing_ is a counter because another measurement can be started and stopped before the first
// end has gone out. The action holds its own copy of the event name, so a later run in the other
// mode does not change it.
void TargetModel::endStopped(const QString &event)
{
    if (faults_.lateEndMs <= 0) {
        post(0, event);
        return;
    }
    ++closing_;
    timeline_.after(faults_.lateEndMs, [this, event] {
        --closing_;
        sendEvent_(event);
    });
}

QString TargetModel::setBlock(const QStringList &params)
{
    const QString name = QStringLiteral("SetBlock");
    int k = 0;
    Block b;
    double t = 0, points = 0;
    // Values go to locals first, so a refused command leaves the block and its time untouched.
    if (!intParam(params, 0, 0, MaxBlocks - 1, k) || !realParam(params, 1, -1e9, 1e9, b.start) ||
        !realParam(params, 2, -1e9, 1e9, b.end) || !realParam(params, 4, 0, MaxBlockTime, t) ||
        !realParam(params, 5, 0, MaxPoints, points))
        return refuse(name,
                      QStringLiteral("Bad parameters [%1].").arg(params.join(QLatin1Char(' '))));
    // User blocks have to be in use: after "SetBlockNum 3" indexes 0 to 2 are accepted, and after
    // a new measurement type none until the next "SetBlockNum".
    if (!userBlocks_ || k >= blocks_.size())
        return refuse(name, QStringLiteral("Block %1 is beyond the block count.").arg(k));
    b.points = int(std::lround(points));
    blocks_[k] = b;
    times_s_[k] = t;
    return QStringLiteral("Ok:");
}

// Point counts of the standard step sets: the steps are edge-relative, so the counts
// are the same for every edge (XAFS, XANES, EXAFS).
QVector<int> TargetModel::stdPoints() const
{
    switch (measType_) {
    case 3:
        return {40, 300, 45};
    case 2:
        return {40, 90, 180, 100};
    default:
        return {40, 300, 180, 100};
    }
}

int TargetModel::blockCount() const
{
    if (userBlocks_)
        return int(blocks_.size());
    return quick_ ? 1 : int(stdPoints().size());
}

double TargetModel::blockTime(int k) const
{
    return times_s_.value(k, 0.0);
}

// A block time covers the whole block in quick mode but a single point otherwise. Two user blocks
// with 2 s and 3 s and 10 and 20 points take 5 s quick and 20 + 60 = 80 s stepwise. std[k] stays
// in range, as in step mode without user blocks n is the size of that list.
double TargetModel::measuringSeconds() const
{
    const int n = blockCount();
    const QVector<int> std = stdPoints();
    double total = 0;
    for (int k = 0; k < n; ++k) {
        if (quick_)
            total += blockTime(k);
        else
            total += blockTime(k) * (userBlocks_ ? blocks_[k].points : std[k]);
    }
    return total;
}
