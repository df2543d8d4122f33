/*
 * Runs a schedule unattended: it waits for the target, asks for Start, answers prompts, copies
 * messages to an output device and ends with an exit status. The notice methods feed in events
 * from outside, and signals carry the requests back out. The normal path goes from
 * noticeTargetReady() through pressStart() to noticeRunFinished(), and from there through finish()
 * to exitNow(). Two timers bound the waiting, one before Start and one while a started run is
 * held. The flags m_startPressed and m_finished decide what an event means, so they are set before
 * the signals that may cause further events.
 */
#include "mainframe/autorun.h"

#include "config/configstore.h"
#include "execview/prompt.h"
#include "execview/prompter.h"
#include "log/logarea.h"
#include "mainframe/stdinlines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int DefaultTimeoutSec = 60;

QString option(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace

AutoRun::Options AutoRun::optionsFrom(const ConfigStore &config)
{
    Options o;
    o.autorun = config.contains(option("-autorun"));
    o.confirmPrompts = config.contains(option("-confirm-prompts"));
    o.acceptWarnings = config.contains(option("-accept-warnings"));
    o.help = config.contains(option("-help")) || config.contains(option("--help"));
    if (config.contains(option("-load"))) {
        o.loadFile = config.exactValue(option("-load"));
        if (o.loadFile.isEmpty())
            o.problems << tr("-load needs the name of a schedule file.");
    }
    if (config.contains(option("-autorun-timeout"))) {
        const QString text = config.exactValue(option("-autorun-timeout"));
        bool ok = false;
        const int seconds = text.toInt(&ok);
        // Text that is no number, or one too large for an int, clears ok. So "abc", "0" and "-5"
        // all leave timeoutSec as it was and add a problem, which the constructor prints.
        if (ok && seconds > 0)
            o.timeoutSec = seconds;
        else
            o.problems << tr("-autorun-timeout needs a number of seconds above 0, not \"%1\"; %2 s "
                             "are used.")
                              .arg(text)
                              .arg(DefaultTimeoutSec);
    }
    return o;
}

QString AutoRun::helpText()
{
    return tr(
        "Usage: vimbrel [options]\n"
        "  -c FILE, -config FILE   read this configuration file instead of \"config.cfg\"\n"
        "  -e                      show the interface in English (no translation)\n"
        "  -root DIR               root directory of the file dialogs\n"
        "  -load FILE              load this schedule at start, as Load does\n"
        "  -autorun                press Start as soon as the target is ready, copy the log\n"
        "                          to standard output and end when the run ends:\n"
        "                          exit status 0 ended well, 1 ended with an error or was\n"
        "                          refused, 2 server or target not reached in time or away\n"
        "                          longer than the time-out (the run is held meanwhile);\n"
        "                          a line \"ok\" on standard input confirms the oldest prompt,\n"
        "                          \"release\" releases the holds past their wait warning\n"
        "  -autorun-timeout SEC    time allowed to reach the server and the target, and for\n"
        "                          them to come back when they go away (default 60)\n"
        "  -confirm-prompts        with -autorun: confirm every prompt by itself (dry runs)\n"
        "  -accept-warnings        with -autorun: start although entries have warnings (each\n"
        "                          is logged and named in the run report); without it such a\n"
        "                          run is refused with exit status 1\n"
        "  -help                   show this text and end\n"
        "  -version                show the version and end\n");
}

// A device passed in stays the caller's; with none, a QFile on stdout is made here and deleted in
// the destructor. Problems with the options are printed even when no autorun is active, but the
// timers are created only for an active one, so code using them has to check isActive() or the
// pointer first.
AutoRun::AutoRun(const Options &options, QObject *parent, QIODevice *out)
    : QObject(parent), m_options(options), m_out(out)
{
    if (!m_out) {
        auto *file = new QFile;
        file->open(stdout, QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered);
        m_out = file;
        m_ownsOut = true;
    }
    for (const QString &problem : std::as_const(m_options.problems))
        print(problem);
    if (!isActive())
        return;
    m_reachTimer = new QTimer(this);
    m_reachTimer->setSingleShot(true);
    m_reachTimer->setInterval(m_options.timeoutSec * 1000);
    connect(m_reachTimer, &QTimer::timeout, this, [this] {
        finish(
            NotReached,
            tr("The server or the target was not reached within %1 s.").arg(m_options.timeoutSec));
    });
    m_reachTimer->start();
    // The first connection's attempts fit into the time allowed to reach the server too.
    QTimer::singleShot(0, this, [this] {
        // Waiting for the event loop gives the creator time to connect to the signal, which nobody
        // could receive during construction. The remaining time is passed on rather than the full
        // interval, because part of it is already used.
        if (m_reachTimer->isActive())
            emit reconnectDeadline(QDeadlineTimer(m_reachTimer->remainingTime()));
    });
    m_awayTimer = new QTimer(this);
    m_awayTimer->setSingleShot(true);
    m_awayTimer->setInterval(m_options.timeoutSec * 1000);
    connect(m_awayTimer, &QTimer::timeout, this, [this] {
        finish(
            NotReached,
            tr("The server or the target stayed away longer than %1 s.").arg(m_options.timeoutSec));
    });
}

AutoRun::~AutoRun()
{
    if (m_ownsOut)
        delete m_out;
}

void AutoRun::watchPrompter(Prompter *prompter)
{
    m_prompter = prompter;
}

void AutoRun::readStandardInput()
{
    auto *input = new StdinLines(this);
    connect(input, &StdinLines::line, this, &AutoRun::noticeInputLine);
}

void AutoRun::print(const QString &msg)
{
    m_out->write(msg.toUtf8());
    m_out->write("\n");
    // Unbuffered concerns Qt's own buffer; the C stream behind stdout can still hold text back.
    // Flushing after each message lets a program reading the output see it at once.
    if (auto *file = qobject_cast<QFile *>(m_out))
        file->flush();
}

// Gives a message the same stamp format and length limit as the log window. The colour has no use
// in plain text.
void AutoRun::printLog(const QString &msg, const QColor &)
{
    if (isActive())
        print(LogArea::stampedLine(LogArea::boundedMessage(msg), QDateTime::currentDateTime()));
}

void AutoRun::noticeTargetReady()
{
    if (!isActive() || m_finished)
        return;
    // Once Start was pressed, a ready target can only mean a return, so Start is not pressed a
    // second time. Lifting the deadline goes together with stopping the timer, since the limit was
    // set for this absence alone.
    if (m_startPressed) {
        if (m_awayTimer->isActive()) {
            m_awayTimer->stop();
            emit reconnectDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
            print(tr("Autorun: the server and the target are back; the run goes on."));
        }
        return;
    }
    if (m_reachTimer && m_reachTimer->isActive()) {
        m_reachTimer->stop();
        emit reconnectDeadline(QDeadlineTimer(QDeadlineTimer::Forever));
    }
    if (m_loading) {
        // A Start now would run the part of the schedule read so far, or nothing.
        if (!m_startWaitsForLoad)
            print(tr("Autorun: the target is ready; Start waits until the schedule is loaded."));
        m_startWaitsForLoad = true;
        return;
    }
    pressStart();
}

// Both flags change before the signal goes out: a slot may report the end of the run at once, and
// noticeRunFinished() ignores an end that comes while m_startPressed is false.
void AutoRun::pressStart()
{
    m_startWaitsForLoad = false;
    m_startPressed = true;
    print(tr("Autorun: the target is ready; Start."));
    emit startRequested();
}

void AutoRun::noticeLoadBusy(bool busy)
{
    m_loading = busy;
    if (busy || !m_startWaitsForLoad)
        return;
    // After the loader has returned: a load that failed ends the autorun first, for its reason.
    QTimer::singleShot(0, this, [this] {
        // Everything is checked again because events may come in between: another load may have
        // begun, the target may have been lost, which clears m_startWaitsForLoad, or the autorun
        // may have finished.
        if (m_startWaitsForLoad && !m_loading && isActive() && !m_finished && !m_startPressed)
            pressStart();
    });
}

void AutoRun::noticeLostBeforeStart()
{
    // Start waits for the target to be ready again, within the time allowed to reach it.
    if (!m_startWaitsForLoad)
        return;
    // Clearing the flag also cancels a Start already queued by noticeLoadBusy(). The timer then
    // starts over with its full interval, so with 60 s allowed the target has 60 s again, however
    // long it took the first time.
    m_startWaitsForLoad = false;
    if (m_reachTimer && !m_reachTimer->isActive()) {
        m_reachTimer->start();
        emit reconnectDeadline(QDeadlineTimer(m_reachTimer->remainingTime()));
    }
}

void AutoRun::noticeStartRefused(const QString &why)
{
    if (isActive())
        finish(EndedWithError, tr("The run was refused: %1").arg(why));
}

void AutoRun::noticeRunStarted()
{
    m_running = true;
}

void AutoRun::noticeRunFinished(bool ok)
{
    // The end of a run that began before this object pressed Start does not end the autorun.
    if (!isActive() || !m_startPressed)
        return;
    m_running = false;
    // A run reported as good still gets the error status when an entry did not end well. With step
    // 2 and result 3, noticeEntryEnded() has stored "entry 3: end of measurement released", and
    // that text becomes part of the reason.
    if (ok && !m_notWell.isEmpty()) {
        finish(EndedWithError, tr("The run ended, but not every entry ended well: %1.")
                                   .arg(m_notWell.join(QStringLiteral("; "))));
        return;
    }
    if (!ok && !m_notWell.isEmpty()) // the run went on after failed entries: each is named
        print(tr("Entries that did not end well: %1.").arg(m_notWell.join(QStringLiteral("; "))));
    finish(ok ? EndedWell : EndedWithError,
           ok ? tr("The run ended well.") : tr("The run ended with an error."));
}

// Collects the entries that noticeRunFinished() names later. Steps count from 0 and are printed
// from 1; results other than 1 to 4 leave no trace.
void AutoRun::noticeEntryEnded(int step, int result, const QString &message)
{
    // 1 (error) ends the run with an error, or is named when the run went on; 2 (stopped) was not
    // measured to its end; 3 and 4 ended, but not as their rows say: the end was released, or the
    // data went to a second file.
    if (result == 1 && !message.isEmpty())
        m_notWell << tr("entry %1: ended with an error (%2)").arg(step + 1).arg(message);
    else if (result == 1)
        m_notWell << tr("entry %1: ended with an error").arg(step + 1);
    else if (result == 2)
        m_notWell << tr("entry %1: stopped").arg(step + 1);
    else if (result == 3)
        m_notWell << tr("entry %1: end of measurement released").arg(step + 1);
    else if (result == 4)
        m_notWell << tr("entry %1: measured again (%2)").arg(step + 1).arg(message);
}

void AutoRun::noticeTargetLost()
{
    holdWhileAway(tr("The target disconnected before the run ended."));
}

void AutoRun::noticeServerLost()
{
    holdWhileAway(tr("The connection to the server was lost before the run ended."));
}

// Handles both kinds of loss, which share one allowance. If the server goes at 0 s and the target
// at 20 s, the second loss is printed but the limit of 60 s still ends at 60 s. Before Start no
// run needs holding, so only a Start waiting for the load is taken back.
void AutoRun::holdWhileAway(const QString &what)
{
    if (isActive() && !m_startPressed && !m_finished)
        noticeLostBeforeStart();
    if (!isActive() || !m_startPressed || m_finished)
        return;
    print(what);
    if (m_awayTimer->isActive())
        return; // the time away counts from the first loss
    print(tr("Autorun: the run is held until the server and the target are back (at most %1 s).")
              .arg(m_options.timeoutSec));
    m_awayTimer->start();
    emit reconnectDeadline(QDeadlineTimer(m_awayTimer->remainingTime()));
}

// Both ways of confirming end in confirmOldestPrompt(), which takes the first prompt in the
// prompter's list, not necessarily the one announced here.
void AutoRun::noticePrompt(const QString &msg, PromptType)
{
    if (!isActive())
        return;
    print(tr("PROMPT: %1").arg(msg));
    if (m_options.confirmPrompts) {
        // After the prompt window has taken the prompt in.
        QTimer::singleShot(0, this, &AutoRun::confirmOldestPrompt);
    } else {
        print(tr("Type ok and Enter to confirm it."));
    }
}

// Spaces around the word and its case do not matter, so " OK " confirms too. Blank lines are
// passed over without an answer.
void AutoRun::noticeInputLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0) {
        confirmOldestPrompt();
    } else if (text.compare(QLatin1String("release"), Qt::CaseInsensitive) == 0) {
        print(tr("Autorun: release asked for."));
        emit releaseRequested();
    } else if (!text.isEmpty()) {
        print(tr("Autorun: only \"ok\" and \"release\" are understood here."));
    }
}

void AutoRun::confirmOldestPrompt()
{
    if (!m_prompter || m_prompter->prompts().isEmpty()) {
        print(tr("Autorun: no prompt is waiting."));
        return;
    }
    Prompt *oldest = m_prompter->prompts().first();
    // The message is read before confirm(), and the pointer is not used afterwards, so it does not
    // matter if confirming removes the prompt.
    print(tr("Confirmed: %1").arg(oldest->message()));
    oldest->confirm();
}

void AutoRun::finish(int status, const QString &why)
{
    // The first reason to end wins; a time-out or refusal that comes later changes neither the
    // status nor the text.
    if (m_finished)
        return;
    m_finished = true;
    if (m_reachTimer)
        m_reachTimer->stop();
    if (m_awayTimer)
        m_awayTimer->stop();
    print(why);
    m_exitStatus = status;
    emit ending(status, why);
    // The holds are looked at after ending() was emitted, so a slot called directly can still take
    // one and finish its work. The exit then comes from releaseExit().
    if (m_exitHolds == 0)
        exitNow();
}

void AutoRun::releaseExit()
{
    // With two holds the first release leaves 1 and the second exits. A release too many stays at
    // 0, and one before finish() just lowers the count.
    m_exitHolds = std::max(0, m_exitHolds - 1);
    if (m_finished && m_exitHolds == 0)
        exitNow();
}

void AutoRun::exitNow()
{
    // A hold released while ending() is still being emitted exits from releaseExit(), and finish()
    // then gets here again; the flag keeps done() to a single emission.
    if (m_exited)
        return;
    m_exited = true;
    print(tr("Autorun: exit status %1.").arg(m_exitStatus));
    emit done(m_exitStatus);
}
