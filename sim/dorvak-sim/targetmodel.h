#pragma once
// The measurement program as seen from the message server: takes the commands of its
// ".remote" channel, answers each one, and reports moves and measurements as events
// on a timeline. Knows nothing about sockets, so it can be driven directly.
#include "sim/dorvak-sim/timeline.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A command the target refuses on purpose, without carrying it out: by an "Er:" answer, by an
// "EvErrRemote" event (answering "Ok:"), or both.
struct TargetRefusal {
    QStringList head; // the command's name and, optionally, its first parameters
    int nth = 0;      // refuse only the Nth command that matches (0: every one)
    bool byAnswer = false;
    bool byEvent = false;
};

struct TargetFaults {
    int failStart = 0;          // the Nth "Start" fails with "EvErrStartXAFSMeas" (0: never)
    int failHolder = 0;         // the Nth "MoveSHolderTo" fails with "EvErrChangerMove"
    bool requireRemote = false; // refuse every command until "RemoteOn"
    QList<TargetRefusal> refusals;
    QString blockCountAnswer; // answers "GetBlockNum" with this text (empty: the true count)
    int lateEndMs = 0; // a measurement ended by "Stop" sends its end event this many ms later
    int loseEnd = 0;   // the Nth measurement started never sends its end event (0: none)
};

// Unscaled durations in seconds of the target's mechanics.
struct TargetTimes {
    double monoMove = 2.0;
    double holderMove = 3.0;
};

class TargetModel
{
public:
    using EventSink = std::function<void(const QString &event)>;
    static constexpr int MaxBlocks = 64;

    TargetModel(Timeline &timeline, EventSink sendEvent, double timeScale, TargetFaults faults = {},
                TargetTimes times = {});

    // Handles one command; returns the answer text ("Ok:", "Er: ...", or for
    // "GetBlockNum" the block count).
    QString handle(const QString &name, const QString &paramText, const QStringList &params);

    // Current setup, for tests and the log.
    bool quickMode() const { return quick_; }
    int blockCount() const;
    double measuringSeconds() const; // unscaled duration of the measurement "Start" would run
    bool measuring() const { return measEnd_ != 0; }
    bool darkMeasuring() const { return darkEnd_ != 0; }
    // What "IsBusy" answers: a measurement runs, or one that was stopped has not ended yet.
    bool busy() const { return measEnd_ != 0 || darkEnd_ != 0 || closing_ > 0; }

private:
    struct Block {
        double start = 0, end = 0;
        int points = 0;
    };
    QString refuse(const QString &command, const QString &reason);
    // The answer of a refusal by a fault switch, or an empty text when none matches.
    QString refusedOnPurpose(const QString &name, const QStringList &params);
    QString moveMono(const QStringList &params);
    QString moveHolder(const QStringList &params);
    QString measDark();
    QString start();
    QString stop();
    QString setBlock(const QStringList &params);
    QVector<int> stdPoints() const;
    double blockTime(int k) const;
    qint64 scaled(double seconds) const;
    void post(double seconds, const QString &event);

    Timeline &timeline_;
    EventSink sendEvent_;
    double timeScale_;
    TargetFaults faults_;
    TargetTimes times_;

    bool remoteOn_ = false;
    bool autoMode_ = true;
    int atom_ = 0;
    int edge_ = 0;
    double energyKeV_ = 0;
    QString holder_;
    bool quick_ = true;
    int measModeCode_ = 0;
    QString fileName_;
    QString comment_;
    int measType_ = 0; // 0 XAFS, 3 XANES, 2 EXAFS
    bool userBlocks_ = false;
    int blockUnit_ = 0;
    QVector<Block> blocks_;
    QVector<double> times_s_ = QVector<double>(MaxBlocks, 1.0);
    double darkTime_ = 10.0;
    int darkMode_ = 0;

    bool monoMoving_ = false;
    bool holderMoving_ = false;
    int starts_ = 0;
    int holderMoves_ = 0;
    Timeline::Id measEnd_ = 0;
    Timeline::Id darkEnd_ = 0;
    bool measQuick_ = false;
    QVector<int> refusalMatches_; // commands each of faults_.refusals has matched so far
    int measurements_ = 0; // measurements started
    int closing_ = 0;      // stopped measurements whose end event is still to come
    void endStopped(const QString &event);
};
