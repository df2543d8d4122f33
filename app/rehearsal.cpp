#include "app/rehearsal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

#include "app/schedulecheck.h"
#include "config/configstore.h"
#include "files/csv.h"
#include "mainframe/autorun.h"
#include "mainframe/runplantext.h"

namespace
{
// Granted to each wait separately: the server, the target and the start of the run.
constexpr int UpMs = 30000; // for a stand-in to listen or log in, on a busy machine too

// Ctrl+C, a closed terminal or a kill end the rehearsal the ordinary way, so that the
// stand-ins are stopped and the temporary folder goes.
volatile std::sig_atomic_t interruptedBy = 0;
// Stores the signal number and does nothing else, since little more is allowed inside a signal
// handler; the waiting loops poll the variable and do the cleaning up.
extern "C" void noteInterrupt(int signal)
{
    interruptedBy = signal;
}
void catchInterrupts()
{
    // The handlers stay in place after run() returns; nothing here puts the earlier ones back.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, noteInterrupt);
}

// Declared ahead because the deleter below calls it.
void endProcess(QProcess *p);

// A child process ends with its owner, and dies with this process, so that no stand-in
// outlives a rehearsal cut short.
struct EndAndDelete {
    // Asks the child to end before deleting it, as deleting a running QProcess would kill it
    // without a chance to finish. A unique_ptr does not call its deleter for null.
    void operator()(QProcess *p) const
    {
        endProcess(p);
        delete p;
    }
};
using Child = std::unique_ptr<QProcess, EndAndDelete>;

// Prepares a child without starting it. Its output goes to files and not to pipes, so it cannot
// block on a full pipe while this process sleeps, and the text can still be read after the child
// has ended. The null device as input keeps it from waiting for the keyboard.
Child childProcess(const QString &outFile, const QString &errFile)
{
    Child p(new QProcess);
    // Runs in the child between fork and exec; the setting survives the exec. The kernel then
    // sends SIGKILL when the parent goes, even if no destructor had a chance to run.
    p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    p->setStandardOutputFile(outFile);
    p->setStandardErrorFile(errFile);
    p->setStandardInputFile(QProcess::nullDevice());
    return p;
}

// Stops a child in two steps: SIGTERM with 3 s to obey, then SIGKILL with 3 s more to be
// collected, so one child delays the end by about 6 s at worst. Null and a child that is not
// running are accepted, which lets run() call it before the deleter does.
void endProcess(QProcess *p)
{
    if (!p || p->state() == QProcess::NotRunning)
        return;
    p->terminate();
    if (!p->waitForFinished(3000)) {
        p->kill();
        p->waitForFinished(3000);
    }
}

// A file that is missing or cannot be opened reads as empty, so a child that has not written yet
// looks the same as one with nothing to say.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Waits until the child's output file matches `pattern`; the match, or none when the child
// ended or the time ran out first.
QRegularExpressionMatch waitForOutput(QProcess &p, const QString &outFile,
                                      const QRegularExpression &pattern)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // The whole file is read again on each round, and the match is tried before the reasons to
        // give up, so text that arrives just before the deadline still counts. An interrupt also
        // ends the wait; callers test interruptedBy to tell it from a timeout.
        const QRegularExpressionMatch m = pattern.match(fileText(outFile));
        if (m.hasMatch() || p.state() == QProcess::NotRunning || clock.elapsed() > UpMs ||
            interruptedBy)
            return m;
        QThread::msleep(20);
    }
}

// Test hook: VIMBREL_REHEARSAL_TARGET_ARGS holds further arguments of the stand-in target,
// separated by blanks (its fault switches, "--fail-start 2").
QStringList testTargetArguments()
{
    // An unset variable gives no arguments. "--fail-start 2" becomes two of them, and an argument
    // cannot itself hold a blank.
    return qEnvironmentVariable("VIMBREL_REHEARSAL_TARGET_ARGS")
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A node name the stand-in server can keep a key file for.
bool usableNodeName(const QString &name)
{
    // The name becomes a file name, NAME.key, in the keys folder, so a slash, "." and ".." are
    // refused; quotes are refused because the path is later written between quotes. "Dorvak"
    // passes, "a/b" and "my node" do not.
    static const QRegularExpression bad(QStringLiteral("[\\s/\\\\>\"']"));
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(bad);
}

// A fresh random key: the rehearsal's nodes need no key of the beamline.
bool writeKey(const QString &path)
{
    // Two 64-bit numbers in hexadecimal, 32 digits at most; they are not padded, so leading zeros
    // make the text shorter.
    const QString key = QString::number(QRandomGenerator::system()->generate64(), 16) +
                        QString::number(QRandomGenerator::system()->generate64(), 16);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(key.toUtf8() + '\n') > 0;
}

// Escapes nothing: run() first turns away configuration and schedule paths that hold a double
// quote, and usableNodeName() does so for the names in the key paths.
QString quoted(const QString &path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// Whether `line` is the text `form` gives (its leading part, up to its first placeholder).
bool hasForm(const QString &line, const QString &form)
{
    // "The run was refused: %1" is compared up to the colon and blank, while a form without a
    // placeholder must equal the whole line. A form that begins with its placeholder matches
    // nothing, as its empty leading part would fit every line.
    const qsizetype cut = form.indexOf(QLatin1Char('%'));
    return cut < 0 ? line == form : cut > 0 && line.startsWith(form.left(cut));
}
} // namespace

// What the finished run left behind, keyed by the entry numbers of its report. These are the
// numbers of the plan entries, counted from 1, and not list indexes.
struct Rehearsal::Outcome {
    int status = AutoRun::NotReached;
    struct Entry {
        QString result; // "ended well", "error" or "stopped", as the run report writes it
        QString message;
    };
    QHash<int, Entry> entries;       // by entry number
    QHash<int, QStringList> prompts; // by the entry they came before: the texts
    QHash<int, int> confirmed;       // by entry: how many of them were confirmed
    QStringList why;                 // what the run said about its end
};

// Keeps references to the configuration and the check, so both must outlive this object; the print
// function is held by value.
Rehearsal::Rehearsal(const ConfigStore &config, const ScheduleCheck &check, Print print)
    : m_config(config), m_check(check), m_print(std::move(print))
{
}

QString Rehearsal::findTool(const QString &name)
{
    // Needs the QCoreApplication to exist. The folder of the executable is tried before sim/, so
    // an installed tool wins over one in the build tree.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate :
         {here.filePath(name), here.filePath(QStringLiteral("sim/") + name)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

// Each failure on the way returns at once and leaves the clearing up to the destructors of the
// folder and the children. The caller gets the exit code of the child run, or NotReached when
// there is none to trust.
int Rehearsal::run(const QString &schedulePath)
{
    catchInterrupts();
    // Every way of not getting a finished run ends here, with the same two lines and the status
    // NotReached.
    auto fail = [this](const QString &why) {
        m_print(tr("Rehearsal: %1").arg(why));
        m_print(tr("Rehearsal: exit status %1.").arg(int(AutoRun::NotReached)));
        return int(AutoRun::NotReached);
    };
    const QString server = findTool(QStringLiteral("tarvo-server"));
    const QString target = findTool(QStringLiteral("dorvak-sim"));
    if (server.isEmpty() || target.isEmpty())
        return fail(tr("the stand-ins tarvo-server and dorvak-sim were not found beside [%1].")
                        .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
    const QString ownName =
        m_config.value(QStringLiteral("NAME_ON_TARVO"), QStringLiteral("Pelmot"));
    const QString targetName =
        m_config.value(QStringLiteral("TARGET_NAME_ON_TARVO"), QStringLiteral("Dorvak"));
    for (const QString &name : {ownName, targetName})
        if (!usableNodeName(name))
            return fail(tr("the node name \"%1\" of the configuration cannot be given to the "
                           "stand-in server.")
                            .arg(name));
    // Made absolute because the configuration that includes the first one is written in another
    // folder.
    const QString configFile = QFileInfo(m_config.configFileName()).absoluteFilePath();
    const QString schedule = QFileInfo(schedulePath).absoluteFilePath();
    if (configFile.contains(u'"') || schedule.contains(u'"'))
        return fail(tr("a file name with a double quote cannot be passed on to the rehearsal."));

    // Declared before the children on purpose: locals are destroyed in reverse order, so the
    // processes have ended before the folder with their files is removed.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(tr("no temporary folder: %1").arg(dir.errorString()));
    const QString keys = dir.filePath(QStringLiteral("keys"));
    const QString ownKeyFile = QDir(keys).filePath(ownName + QStringLiteral(".key"));
    const QString targetKeyFile = QDir(keys).filePath(targetName + QStringLiteral(".key"));
    // The keys have to be there before the server starts, which is given their folder; the target
    // and the run later get one key file each.
    if (!QDir().mkpath(keys) || !writeKey(ownKeyFile) || !writeKey(targetKeyFile))
        return fail(tr("the key files could not be written in [%1].").arg(keys));

    // They end in the reverse of their start: the run, the target, then the server.
    auto serverProcess = childProcess(dir.filePath(QStringLiteral("server.out")),
                                      dir.filePath(QStringLiteral("server.err")));
    // Port 0 lets the system choose a free port, so rehearsals side by side do not collide; the
    // server prints the one it got.
    serverProcess->start(server, {QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--port"), QStringLiteral("0"),
                                  QStringLiteral("--keys"), keys});
    // The newline is part of the pattern so that a half-written number is not taken: "listening on
    // 401" has no match yet, "listening on 40123" with its line end gives 40123.
    static const QRegularExpression listening(QStringLiteral("listening on (\\d+)\n"));
    // Without a match captured(1) is empty and converts to 0, which is the failure tested below.
    const quint16 port =
        quint16(waitForOutput(*serverProcess, dir.filePath(QStringLiteral("server.out")), listening)
                    .captured(1)
                    .toUInt());
    // Asked before the port, because an interrupted wait leaves the port at 0 too and would be
    // reported as a server that did not start.
    if (interruptedBy)
        return fail(tr("interrupted; the run and the stand-ins were stopped."));
    if (port == 0)
        return fail(tr("the stand-in server did not start: %1")
                        .arg(fileText(dir.filePath(QStringLiteral("server.err"))).trimmed()));

    auto targetProcess = childProcess(dir.filePath(QStringLiteral("target.out")),
                                      dir.filePath(QStringLiteral("target.err")));
    // Can start only now that the port is known. The test arguments come last, after the fixed
    // ones.
    targetProcess->start(target,
                         QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                     QStringLiteral("--port"), QString::number(port),
                                     QStringLiteral("--name"), targetName, QStringLiteral("--key"),
                                     targetKeyFile, QStringLiteral("--time-scale"),
                                     QString::number(TimeScale)} +
                             testTargetArguments());
    // The name is escaped, since a character such as "." would otherwise act as a pattern; the
    // newline keeps "Dorvak" from matching a login as "Dorvak2".
    const QRegularExpression loggedIn(
        QStringLiteral("logged in as %1\n").arg(QRegularExpression::escape(targetName)));
    if (!waitForOutput(*targetProcess, dir.filePath(QStringLiteral("target.out")), loggedIn)
             .hasMatch())
        return fail(interruptedBy
                        ? tr("interrupted; the run and the stand-ins were stopped.")
                        : tr("the stand-in target did not log in: %1")
                              .arg(fileText(dir.filePath(QStringLiteral("target.err"))).trimmed()));

    // The operator's configuration, pointed at the stand-ins; nothing of the rehearsal reaches
    // the beamline's status page, notifications, log folder or file-dialog folders.
    const QStringList lines{
        QStringLiteral("INCLUDE %1").arg(quoted(configFile)),
        QStringLiteral("TARVO_IP 127.0.0.1"),
        QStringLiteral("TARVO_PORT %1").arg(port),
        QStringLiteral("KEY_ON_TARVO %1").arg(quoted(ownKeyFile)),
        QStringLiteral("CONNECT_TO_TARVO 1"),
        QStringLiteral("LOG_FILE_DIR %1").arg(quoted(dir.path())),
        QStringLiteral("ROOT_DIR %1").arg(quoted(dir.path())),
        QStringLiteral("CSV_FILE_LOCATION %1").arg(quoted(dir.path())),
        QStringLiteral("LOG_TO_FILE 0"),
        QStringLiteral("RUN_REPORT 1"),
        QStringLiteral("STATUS_HTTP_PORT 0"),
        QStringLiteral("STATUS_HTTP_ADDRESS 127.0.0.1"),
        QStringLiteral("NOTIFY_COMMAND"),
        QStringLiteral("NOTIFY_URL"),
        QStringLiteral("NOTIFY_AHEAD_MIN"),
    };
    const QString runConfig = dir.filePath(QStringLiteral("rehearsal.cfg"));
    {
        // The block closes the file, and so writes out its buffer, before the child that reads it
        // is started.
        QFile f(runConfig);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n') <= 0)
            return fail(tr("the configuration could not be written in [%1].").arg(dir.path()));
    }

    // Read from the operator's configuration, passed to the child on its command line and used
    // again for the guard below, so both work with the same limit.
    const int timeoutSec = AutoRun::optionsFrom(m_config).timeoutSec;
    QStringList args;
    // The child has to speak the language of this process, because its output is compared with
    // translated texts further down.
    if (m_config.contains(QStringLiteral("-e")))
        args << QStringLiteral("-e");
    // Warnings do not hold a Start; the check has named them already.
    args << QStringLiteral("-c") << runConfig << QStringLiteral("-load") << schedule
         << QStringLiteral("-autorun") << QStringLiteral("-autorun-timeout")
         << QString::number(timeoutSec) << QStringLiteral("-confirm-prompts")
         << QStringLiteral("-accept-warnings");
    const QString runOut = dir.filePath(QStringLiteral("run.out"));
    // Declared last of the three children, so it is also the first to be ended on every return.
    auto runProcess = childProcess(runOut, dir.filePath(QStringLiteral("run.err")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the windowed program run without a display; the rest of the environment is inherited.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The schedule-recovery copy of the rehearsal stays out of the operator's own.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    runProcess->setProcessEnvironment(env);
    m_print(tr("Rehearsal: the whole run against the stand-in server and target on 127.0.0.1 "
               "(port %1), at %2 times the target's real durations, every prompt confirmed by "
               "itself.")
                .arg(port)
                .arg(TimeScale));
    // The executable is this very program, so the rehearsal exercises the same code as a real
    // -autorun.
    runProcess->start(QCoreApplication::applicationFilePath(), args);
    // Only a hang guard: the run ends by itself, at the latest by -autorun-timeout.
    const double runSec = m_check.plan().remainingSec * TimeScale;
    // Twice the timeout, five minutes and twenty times the shortened run, at most a day. A timeout
    // of 60 s and a plan of 36000 s, shortened to 36 s, give 120 + 300 + 720 = 1140 s. The cap
    // also keeps the milliseconds, 86400000 at most, within an int.
    const int guardMs = int(qMin(24.0 * 3600, 2.0 * timeoutSec + 300 + 20 * runSec)) * 1000;
    if (!runProcess->waitForStarted(UpMs))
        return fail(tr("the run could not be started: %1").arg(runProcess->errorString()));
    QElapsedTimer running;
    running.start();
    // Short waits let an interrupt or the guard be noticed within about 100 ms.
    while (!runProcess->waitForFinished(100)) {
        if (interruptedBy) {
            // The run is ended before the message is printed; the target and the server follow as
            // run() returns.
            endProcess(runProcess.get());
            return fail(tr("interrupted; the run and the stand-ins were stopped."));
        }
        if (running.elapsed() > guardMs) {
            endProcess(runProcess.get());
            return fail(tr("the run did not end within %1 s; it was stopped.").arg(guardMs / 1000));
        }
    }

    Outcome outcome;
    // A crashed process has no meaningful exit code, so it counts as NotReached.
    outcome.status = runProcess->exitStatus() == QProcess::NormalExit ? runProcess->exitCode()
                                                                      : int(AutoRun::NotReached);
    // Taken through AutoRun's own tr(), so that they come in the wording the child prints,
    // translated or not.
    const QStringList endings{
        AutoRun::tr("The run was refused: %1"),
        AutoRun::tr("The run ended with an error."),
        AutoRun::tr("The server or the target was not reached within %1 s."),
        AutoRun::tr("The server or the target stayed away longer than %1 s."),
    };
    // Only lines of one of these forms are kept, in the order they were printed; the other output
    // of the run is dropped.
    for (const QString &line : fileText(runOut).split(QLatin1Char('\n')))
        for (const QString &form : endings)
            if (hasForm(line, form))
                outcome.why << line;
    // The last 2000 characters are enough for the final error messages and keep a long log out of
    // the report.
    if (runProcess->exitStatus() != QProcess::NormalExit)
        outcome.why << tr("The run ended abnormally: %1")
                           .arg(fileText(dir.filePath(QStringLiteral("run.err"))).right(2000));

    Csv csv;
    // Every report in the folder is read, in the order of the names. Should an entry number occur
    // twice, the later result replaces the earlier one, while prompts add up.
    const QStringList reports =
        QDir(dir.path()).entryList({QStringLiteral("run-*.csv")}, QDir::Files, QDir::Name);
    for (const QString &name : reports) {
        const QStringList reportLines = fileText(dir.filePath(name)).split(QLatin1Char('\n'));
        for (const QString &line : reportLines) {
            const QStringList items = csv.readCsvLine(line);
            // Skips blank and short lines. Field 10 is certain to exist after this; field 11 may
            // not, which is why it is read with value(), giving an empty text.
            if (items.size() < 11)
                continue;
            // Rows of a kind other than "entry" and "prompt" fall through both tests below and
            // leave no trace.
            const int number = items.at(1).toInt();
            if (items.at(0) == QLatin1String("entry")) {
                outcome.entries.insert(number, {items.at(10), items.value(11).trimmed()});
            } else if (items.at(0) == QLatin1String("prompt")) {
                outcome.prompts[number] << items.value(11);
                // A filled field 7 counts the prompt as confirmed. An entry without any such row
                // has no key here and reads as 0 later.
                if (!items.at(7).isEmpty())
                    ++outcome.confirmed[number];
            }
        }
    }
    return printTimeline(outcome);
}

// Walks the plan in its order and looks up each entry's result and prompts by number. It changes
// nothing in the outcome and returns its status as it stands, so the text and the exit status
// agree.
int Rehearsal::printTimeline(const Outcome &outcome) const
{
    const RunPlan &plan = m_check.plan();
    const QVector<PlanEntry> &entries = m_check.planEntries();
    m_print(tr("Timeline (expected times at real speed, from the start of the run; what happened "
               "in the rehearsal after each dash):"));
    // The last planned entry that has a result row. With three entries planned and results for the
    // first two, it is list index 1; -1 means there was no result.
    int lastWithResult = -1;
    for (const PlannedEntry &p : plan.entries)
        if (outcome.entries.contains(entries.at(p.listIndex).number))
            lastWithResult = p.listIndex;
    for (const PlannedEntry &p : plan.entries) {
        const PlanEntry &e = entries.at(p.listIndex);
        const QString name = RunPlanText::entryName(e);
        const QStringList prompts = outcome.prompts.value(e.number);
        // A prompt alone is enough, as it is raised before the entry starts and the run may end
        // there.
        const bool reached = outcome.entries.contains(e.number) || !prompts.isEmpty();
        bool actionShown = false;
        // Prompts are recorded by entry and not by action, so two actions before one entry both
        // show the same counts.
        for (const OperatorAction &a : plan.actions) {
            if (a.listIndex != p.listIndex)
                continue;
            actionShown = true;
            const int confirmed = outcome.confirmed.value(e.number);
            // Two prompts of which one was confirmed read "2 prompt(s) raised, 1 confirmed": tr()
            // fills %n, arg() the rest.
            const QString happened =
                !reached            ? tr("not reached")
                : prompts.isEmpty() ? tr("not prompted")
                : confirmed == prompts.size()
                    ? tr("%n prompt(s) raised and confirmed", nullptr, int(prompts.size()))
                    : tr("%n prompt(s) raised, %1 confirmed", nullptr, int(prompts.size()))
                          .arg(confirmed);
            m_print(tr("  %1  operator action before %2: %3 — %4")
                        .arg(ScheduleCheck::offset(a.atSec), name, RunPlanText::actionDetails(a),
                             happened));
        }
        // Once a planned action was shown, its line has counted the prompts already; their texts
        // are listed only where the plan foresaw no action.
        if (!actionShown)
            for (const QString &text : prompts)
                m_print(tr("  %1  prompt before %2, not foreseen by the plan: %3")
                            .arg(ScheduleCheck::offset(p.startSec), name, text));
        if (!reached) {
            m_print(
                tr("  %1  %2 — not reached")
                    .arg(ScheduleCheck::offset(p.startSec), m_check.entryDescription(p.listIndex)));
            continue;
        }
        m_print(tr("  %1  start of %2")
                    .arg(ScheduleCheck::offset(p.startSec), m_check.entryDescription(p.listIndex)));
        if (!outcome.entries.contains(e.number)) {
            // Its prompts were raised, but the run ended before the entry did.
            m_print(tr("  %1  end of %2 — not reached").arg(ScheduleCheck::offset(p.endSec), name));
            continue;
        }
        const Outcome::Entry &r = outcome.entries.value(e.number);
        // Whatever is neither "ended well" nor "stopped" is shown as an error with the message of
        // the report.
        QString happened = r.result == QLatin1String("ended well") ? tr("ended well")
                           : r.result == QLatin1String("stopped")  ? tr("stopped")
                                                                   : tr("ERROR: %1").arg(r.message);
        // An error further up was followed by another entry's result, so the run went on after it;
        // only the last one gets the remark.
        if (r.result == QLatin1String("error") && p.listIndex == lastWithResult)
            happened += QLatin1Char(' ') + tr("(the run stops here)");
        m_print(tr("  %1  end of %2 — %3").arg(ScheduleCheck::offset(p.endSec), name, happened));
    }
    for (const QString &why : outcome.why)
        m_print(tr("Rehearsal: %1").arg(why));
    m_print(outcome.status == AutoRun::EndedWell ? tr("Rehearsal: the run ended well.")
                                                 : tr("Rehearsal: the run would not end well."));
    m_print(tr("Rehearsal: exit status %1.").arg(outcome.status));
    return outcome.status;
}
