#pragma once
// A rehearsal of a schedule: the whole run against our own stand-in server and target on
// 127.0.0.1, at high speed, with every prompt confirmed by itself. The run itself is this
// program in -autorun mode as a child process, with a configuration of its own that points it
// at the stand-ins; what each entry did comes from that run's report. The stand-ins and the
// child end with the rehearsal in every case (and with this process, should it die).
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class ConfigStore;
class ScheduleCheck;

class Rehearsal
{
    Q_DECLARE_TR_FUNCTIONS(Rehearsal)
public:
    // The target's durations are multiplied by this: an hour of measuring takes 3.6 s.
    static constexpr double TimeScale = 0.001;

    using Print = std::function<void(const QString &line)>;
    // `config` is the operator's configuration as the check read it; `check` has loaded the
    // schedule and planned its run at real speed.
    Rehearsal(const ConfigStore &config, const ScheduleCheck &check, Print print);

    // Runs the schedule file; the exit status is -autorun's (0 ended well, 1 ended with an
    // error or refused, 2 the stand-ins or the run could not be brought up or did not end).
    int run(const QString &schedulePath);

    // A program of ours beside this executable: in the same folder when installed, in sim/ in
    // the build tree. Empty when there is none.
    static QString findTool(const QString &name);

private:
    struct Outcome;
    int printTimeline(const Outcome &outcome) const;

    const ConfigStore &m_config;
    const ScheduleCheck &m_check;
    Print m_print;
};
