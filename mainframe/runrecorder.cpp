/*
 * Turns the signals of a run into lines of its report. A run's start resets the shared state and
 * opens the report; "executing" fills an open entry that "ended" completes and writes. Prompts
 * wait in a list of their own until their Ok, or until the run finishes, when they are written
 * unconfirmed and remembered for a later Ok. All lines go through one write function, which also
 * drives the retry timer and the failure and recovery messages.
 */
#include "mainframe/runrecorder.h"

#include <QDir>
#include <QTimer>

#include "schedule/scheduleentry.h"
#include "xray/xraydatabase.h"

namespace
{
const QColor NoteColor(0, 0, 0);
const QColor ProblemColor(255, 0, 0);
} // namespace

RunRecorder::RunRecorder(QObject *parent) : QObject(parent)
{
    // Stands in until setFolderSource replaces it: reports then go to the working directory.
    m_folder = [] { return QDir::currentPath(); };
    m_retryTimer = new QTimer(this);
    m_retryTimer->setInterval(RetryMs);
    connect(m_retryTimer, &QTimer::timeout, this, &RunRecorder::retryHeld);
}

// With the symbol Fe found and the core " K ", this gives "Fe-K". Without a symbol in the
// database, the trimmed text of the element field is used; a null entry gives an empty string.
QString RunRecorder::elementEdge(const ScheduleEntry *entry)
{
    if (!entry)
        return QString();
    const QString element = entry->text(EntryField::TargetElm);
    const QString symbol = XrayDataBase::instance().atom(element).symbol;
    const QString elm = symbol.isEmpty() ? element.trimmed() : symbol;
    return QStringLiteral("%1-%2").arg(elm, entry->text(EntryField::TargetCore).trimmed());
}

QString RunRecorder::promptWhat(PromptType type)
{
    switch (int(type)) {
    case PromptICGases:
        return QStringLiteral("IC gases");
    case PromptHOCMMode:
        return QStringLiteral("mirror mode");
    case PromptMonoMode:
        return QStringLiteral("monochromator mode");
    default:
        return QStringLiteral("prompt %1").arg(int(type));
    }
}

void RunRecorder::noticeRunStarted(QList<QObject *> entries)
{
    m_entries.clear();
    // Guarded pointers: an entry deleted during the run reads as null here while the steps of the
    // others stay the same.
    for (QObject *o : entries)
        m_entries.append(QPointer<QObject>(o));
    m_current = Open();
    m_prompts.clear();
    m_written.clear();
    // Reset before the report is opened, so that a failure of this run is announced even if the
    // last run's failure was.
    m_failureReported = false;
    m_retryTimer->stop();
    const QDateTime now = QDateTime::currentDateTime();
    QString why;
    if (!m_report.open(m_folder ? m_folder() : QString(), now, &why)) {
        reportFailure(why);
        // A failed open may still leave the report open; the run is then recorded all the same,
        // with the retry timer started by reportFailure.
        if (!m_report.isOpen())
            return;
    }
    emit log(tr("Run report: [%1]").arg(QDir::toNativeSeparators(m_report.filePath())), NoteColor);
    for (const RunReportWarning &w : std::as_const(m_startWarnings))
        write(w);
    m_startWarnings.clear();
}

void RunRecorder::fillEntryColumns(int step, RunReportEntry &e) const
{
    e.number = step + 1;
    // value() gives null for a step outside the list, as for a deleted entry: only the number is
    // filled in then.
    const auto *entry = qobject_cast<const ScheduleEntry *>(m_entries.value(step).data());
    if (!entry)
        return;
    e.sampleId = entry->text(EntryField::SampleId);
    e.holder = entry->text(EntryField::HolderNo);
    e.elementEdge = elementEdge(entry);
    e.dataFile = entry->text(EntryField::DataFile);
}

void RunRecorder::noticeExecuting(int step)
{
    m_current = Open();
    m_current.active = true;
    RunReportEntry &e = m_current.entry;
    // The columns are taken now, so a deletion of the entry during its measurement does not lose
    // them.
    fillEntryColumns(step, e);
    e.start = QDateTime::currentDateTime();
    if (m_estimate) {
        auto *entry = qobject_cast<ScheduleEntry *>(m_entries.value(step).data());
        e.estimateSec = m_estimate(entry, step);
    }
}

void RunRecorder::noticeEntryEnded(int step, int result, QString message)
{
    RunReportEntry e;
    // Steps count from 0 and report numbers from 1: step 4 matches the open entry numbered 5. An
    // end without its matching start still gets a line, but with no start time or estimate set.
    if (m_current.active && m_current.entry.number == step + 1) {
        e = m_current.entry;
    } else {
        fillEntryColumns(step, e);
    }
    // From here until the next "executing", a prompt belongs to no entry and gets the number 0.
    m_current = Open();
    e.end = QDateTime::currentDateTime();
    // The file the entry's last attempt wrote: one measured again writes another than at its start.
    if (const auto *entry = qobject_cast<const ScheduleEntry *>(m_entries.value(step).data()))
        e.dataFile = entry->text(EntryField::DataFile);
    switch (result) {
    case 0:
        e.result = RunReportEntry::EndedWell;
        break;
    case 2:
        e.result = RunReportEntry::Stopped;
        break;
    case 3:
        e.result = RunReportEntry::EndReleased;
        break;
    case 4:
        e.result = RunReportEntry::MeasuredAgain;
        break;
    // Takes 1, the engine's error, and any value not listed above.
    default:
        e.result = RunReportEntry::Error;
        break;
    }
    e.message = message;
    write(e);
}

void RunRecorder::noticePrompt(QString msg, PromptType type)
{
    // As in the prompt window: the same request still open (raised again after Stop and
    // Resume) is one prompt, confirmed by one Ok.
    for (const OpenPrompt &open : std::as_const(m_prompts)) {
        if (open.type == type && open.prompt.text == msg)
            return;
    }
    // Written when the run stopped and still waiting in the window: the same request, too.
    for (const OpenPrompt &open : std::as_const(m_written)) {
        if (open.type == type && open.prompt.text == msg)
            return;
    }
    OpenPrompt p{type, RunReportPrompt()};
    const int number = m_current.active ? m_current.entry.number : 0;
    p.prompt.number = number;
    // The entry's columns are copied, since the prompt may be confirmed after the entry has ended.
    if (m_current.active) {
        p.prompt.sampleId = m_current.entry.sampleId;
        p.prompt.holder = m_current.entry.holder;
        p.prompt.elementEdge = m_current.entry.elementEdge;
    }
    p.prompt.what = promptWhat(type);
    p.prompt.text = msg;
    p.prompt.raised = QDateTime::currentDateTime();
    m_prompts.append(p);
}

void RunRecorder::noticePromptOk(PromptType type)
{
    // The prompt window confirms its prompts one by one; the oldest of that kind is the one.
    for (qsizetype i = 0; i < m_prompts.size(); ++i) {
        if (m_prompts[i].type != type)
            continue;
        RunReportPrompt p = m_prompts.takeAt(i).prompt;
        p.confirmed = QDateTime::currentDateTime();
        write(p);
        return;
    }
    // Reached only when no prompt of this type is open in the current list, so a waiting one goes
    // first.
    for (qsizetype i = 0; i < m_written.size(); ++i) {
        if (m_written[i].type == type) {
            // Written unconfirmed when the run stopped; confirmed now (after a Resume, or while
            // the run stood still): its line goes again, with the time of the Ok.
            RunReportPrompt p = m_written.takeAt(i).prompt;
            p.confirmed = QDateTime::currentDateTime();
            write(p);
            return;
        }
    }
}

void RunRecorder::noticeFinished(bool ok)
{
    Q_UNUSED(ok);
    // Prompts still waiting when the run ends are written without a confirmation time.
    const QList<OpenPrompt> waiting = m_prompts;
    m_prompts.clear();
    for (const OpenPrompt &p : waiting)
        write(p.prompt);
    // Kept until the next run's start clears them, so that a late Ok finds its prompt and a
    // repeated request is not taken for a new one.
    m_written += waiting;
}

// Ends the open entry with result 1 and then finishes as usual, so the prompts still waiting are
// written too. With no entry open, only the prompts are handled.
void RunRecorder::noticeRunAbandoned(const QString &why)
{
    if (m_current.active) {
        const int step = m_current.entry.number - 1;
        noticeEntryEnded(step, 1, why);
    }
    noticeFinished(false);
}

template <typename Line> void RunRecorder::write(const Line &line)
{
    if (!m_report.isOpen())
        return;
    QString why;
    if (m_report.append(line, &why))
        noticeWriteWorks();
    else
        reportFailure(why);
}

// The reason of a failed retry is dropped: the failure was already announced, and the repeating
// timer tries again after another RetryMs.
void RunRecorder::retryHeld()
{
    QString why;
    if (m_report.retry(&why))
        noticeWriteWorks();
}

void RunRecorder::noticeWriteWorks()
{
    // Stopped by any successful write, not just by a retry; the recovery message below needs an
    // announced failure.
    m_retryTimer->stop();
    if (!m_failureReported)
        return;
    m_failureReported = false;
    emit log(tr("The run report is written again [%1]")
                 .arg(QDir::toNativeSeparators(m_report.filePath())),
             NoteColor);
    emit recordRestored(m_report.filePath());
}

void RunRecorder::reportFailure(const QString &reason)
{
    // Comes before the check below, so the timer runs again even when the failure has already been
    // announced. Without an open report there is nothing to retry, and the path named below is the
    // folder instead.
    if (m_report.isOpen() && !m_retryTimer->isActive())
        m_retryTimer->start();
    if (m_failureReported)
        return;
    m_failureReported = true;
    const QString path = m_report.isOpen() ? m_report.filePath()
                         : m_folder        ? m_folder()
                                           : QString();
    emit log(tr("Cannot write the run report [%1]: %2").arg(QDir::toNativeSeparators(path), reason),
             ProblemColor);
    emit recordFailed(path, reason);
}
