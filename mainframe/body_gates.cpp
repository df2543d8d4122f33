// What Start asks of the schedule besides valid values: the whole schedule loaded, at least
// one checked entry, and every warning of a checked entry logged and accepted (by the
// operator's Yes, or by -accept-warnings in an unattended run).
#include "mainframe/body.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "mainframe/autorun.h"
#include "mainframe/runprogress.h"
#include "mainframe/runrecorder.h"
#include "mainframe/schedulelist.h"
#include "mainframe/startwarnings.h"
#include "schedule/scheduleentry.h"

#include <algorithm>

namespace
{
const QColor WarningColor(170, 110, 0);

// Turns the warnings into plain texts for the run report, one line per warning in the same order.
// The entry's values are read here, at Start, so the lines need no entry pointer afterwards.
QList<RunReportWarning> reportLines(const QList<StartWarnings::Warning> &warnings)
{
    QList<RunReportWarning> lines;
    for (const StartWarnings::Warning &w : warnings) {
        RunReportWarning line;
        line.number = w.number;
        // A warning without an entry keeps its line; only the four values taken from the entry
        // stay at their defaults.
        if (w.entry) {
            line.sampleId = w.entry->text(EntryField::SampleId);
            line.holder = w.entry->text(EntryField::HolderNo);
            line.elementEdge = RunRecorder::elementEdge(w.entry);
            line.dataFile = w.entry->text(EntryField::DataFile);
        }
        line.field = w.field;
        line.text = w.text;
        lines << line;
    }
    return lines;
}
} // namespace

// True means Start must stop here: the refusal has already been told, so startMeas just returns.
bool Body::startWaitsForLoad()
{
    if (!m_list->isLoading())
        return false;
    // The entries read so far are not the schedule: a run of them would miss the rest.
    refuseStart(tr("A schedule is being loaded: Start waits until the whole schedule is in."));
    return true;
}

// Logs and shows the reason through tellOperator, then emits startRefused so that listeners learn
// of it as well.
void Body::refuseStart(const QString &why)
{
    tellOperator(tr("Start refused: %1").arg(why));
    emit startRefused(why);
}

// True lets startMeas start the run at once. False means either a refusal or a question still
// open; in the second case a Yes starts the run later through startAfterWarningsAccepted.
bool Body::passStartGates()
{
    const QList<ScheduleEntry *> &entries = schedule();
    // none_of is also true for an empty list, so this one test catches both cases and the message
    // tells them apart.
    if (std::none_of(entries.cbegin(), entries.cend(),
                     [](const ScheduleEntry *e) { return e->exec(); })) {
        refuseStart(entries.isEmpty() ? tr("Nothing to measure: the schedule is empty.")
                                      : tr("Nothing to measure: no entry of the schedule is "
                                           "checked."));
        return false;
    }
    const QList<StartWarnings::Warning> warnings = StartWarnings::of(entries);
    for (const StartWarnings::Warning &w : warnings)
        log(tr("Warning at Start: %1").arg(StartWarnings::describe(w)), WarningColor);
    // Named in the report of the run these warnings start.
    if (m_runRecorder)
        m_runRecorder->setStartWarnings(reportLines(warnings));
    // The recorder is given its list before this return, so a Start without warnings hands over an
    // empty list instead of leaving an earlier Start's as the last one given.
    if (warnings.isEmpty())
        return true;
    const int count = int(warnings.size());
    if (m_autoRun && m_autoRun->isActive()) {
        if (m_autoRun->options().acceptWarnings) {
            log(tr("%n warning(s) accepted by -accept-warnings: the run starts.", nullptr, count),
                WarningColor);
            return true;
        }
        // The list has one warning per line; joined with "; " it fits into a single log message.
        refuseStart(tr("%n warning(s) of the checked entries were not accepted (start with "
                       "-accept-warnings to run anyway): %1",
                       nullptr, count)
                        .arg(StartWarnings::list(warnings).replace(QLatin1Char('\n'),
                                                                   QStringLiteral("; "))));
        return false;
    }
    // The box only opens here and the answer comes later, so this Start ends with false even if
    // the operator then says Yes.
    askAboutWarnings(StartWarnings::list(warnings), count);
    return false;
}

void Body::askAboutWarnings(const QString &list, int count)
{
    // Built once and reused: connecting finished at each Start would make one Yes start the run
    // several times.
    if (!m_startWarningsBox) {
        m_startWarningsBox = new QMessageBox(QMessageBox::Question, tr("Vimbrel / Start"),
                                             QString(), QMessageBox::Yes | QMessageBox::No, this);
        m_startWarningsBox->setObjectName(QStringLiteral("StartWarnings"));
        m_startWarningsBox->setDefaultButton(QMessageBox::No);
        // Anything but Yes, closing the box included, counts as a refusal.
        connect(m_startWarningsBox, &QMessageBox::finished, this, [this](int result) {
            if (result == QMessageBox::Yes)
                startAfterWarningsAccepted();
            else
                log(tr("Start cancelled: the warnings were not accepted."));
        });
    }
    m_startWarningsBox->setText(
        tr("%n warning(s) of the checked entries. Start the run anyway?", nullptr, count));
    m_startWarningsBox->setInformativeText(list);
    // Window-modal: the schedule cannot change between the question and the answer.
    m_startWarningsBox->open();
}

void Body::startAfterWarningsAccepted()
{
    // The question stayed open for a while, so the run and load checks of startMeas are repeated;
    // validation and warnings are not.
    if (m_runProgress->isRunning() || m_list->isLoading())
        return;
    log(tr("The warnings were accepted: the run starts."));
    // Set before the signal: noticedErrMsg takes an engine message as a refused Start only while
    // this flag is on.
    m_startAwaited = true;
    emit startExec(schedule());
}
