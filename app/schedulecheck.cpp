/*
 * Loads a schedule without a window, gathers what is wrong with it and estimates the run. load()
 * fills the list of entries and their line numbers, validates them, and then calls
 * collectFindings() and planTheRun(), so the counts, the verdict and the report read finished
 * results. The entries, their lines and the plan entries share one index, and an entry's number is
 * that index plus one. The tables in ConfiguredTables must be set before load(), because the
 * planning uses them.
 */
#include "app/schedulecheck.h"

#include <QDateTime>
#include <QDir>
#include <cmath>

#include "config/configstore.h"
#include "config/tables.h"
#include "files/csv.h"
#include "mainframe/datafileclashes.h"
#include "mainframe/planentryreader.h"
#include "mainframe/runplantext.h"
#include "mainframe/startcheck.h"
#include "plan/beamtime.h"
#include "plan/runestimator.h"
#include "schedule/entryscope.h"
#include "schedule/scheduleentry.h"

namespace
{
// The text of a row finding begins with its line and column already ("Line 3, column 7
// (Edge): ..."); the part of that wording before the column, for this line.
QString linePrefixOf(int line)
{
    const QString where = EntryTexts::tr("Line %1, column %2 (%3)").arg(line);
    const qsizetype cut = where.indexOf(QLatin1Char('%'));
    return cut > 0 ? where.left(cut) : QString();
}

// The end of beamtime as the window reads it: the whole rest of the line, quotes optional.
QString beamtimeEndText(const ConfigStore &config)
{
    // The last BEAMTIME_END counts when there are several. The length test keeps a lone double
    // quote from serving as both the opening and the closing one; "18:00" in quotes becomes 18:00.
    const QStringList ends = config.rests(QStringLiteral("BEAMTIME_END"));
    QString text = ends.isEmpty() ? QString() : ends.last().simplified();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    return text;
}
} // namespace

ScheduleCheck::ScheduleCheck(const ConfigStore &config) : m_config(config) {}

// The entries are plain pointers owned by this object.
ScheduleCheck::~ScheduleCheck()
{
    qDeleteAll(m_entries);
}

// False means that the file could not be read. A schedule full of errors still returns true, and
// canRun() gives the verdict. Everything gathered by an earlier load is dropped first, so the
// notes and warnings do not pile up.
bool ScheduleCheck::load(const QString &path)
{
    qDeleteAll(m_entries);
    m_entries.clear();
    m_lines.clear();
    m_findings.clear();
    m_notes.clear();
    m_fileWarnings.clear();
    m_loadProblem.clear();

    // Each row becomes an entry as Load makes it: its row read, then its Exec box.
    Csv csv;
    const bool read = csv.readRows(
        path,
        [this](const QStringList &items, int line, bool exec) {
            auto *entry = new ScheduleEntry;
            entry->fromRow(items, line);
            if (!exec)
                entry->setExec(false);
            // The two lists grow together; findings take the line of an entry by its index.
            m_entries << entry;
            m_lines << line;
        },
        &m_loadProblem);
    // Rows delivered before the failure are thrown away, so that half a schedule is not judged as
    // a whole one.
    if (!read) {
        qDeleteAll(m_entries);
        m_entries.clear();
        m_lines.clear();
        // canRun() and reportLines() know a failed load by this text, so it must not stay empty.
        if (m_loadProblem.isEmpty())
            m_loadProblem = tr("it could not be read");
        return false;
    }

    // The loaded list is validated, and checked entries that share a data file are told.
    for (ScheduleEntry *entry : std::as_const(m_entries))
        entry->validate();
    const QHash<ScheduleEntry *, QStringList> clashes = DataFileClashes::clashes(m_entries);
    for (auto it = clashes.cbegin(); it != clashes.cend(); ++it) {
        // The clashes are known only once the whole list is there, so the entries concerned are
        // validated a second time, before their warnings are collected.
        it.key()->setListWarnings(it.value());
        it.key()->validate();
    }

    const CsvLoadReport &gaps = csv.loadReport();
    const QStringList gapTexts = gaps.texts(csv.entryLimit(), Csv::MaxLineLength);
    // Comments are meant so; the other lines may be rows the run will not measure.
    for (const QString &text : gapTexts) {
        // When comment lines were skipped, their text is the first in the list. It becomes a note,
        // which does not count as a warning; the other texts do count.
        const bool comment = gaps.count(CsvLoadReport::Comment) > 0 && text == gapTexts.first();
        (comment ? m_notes : m_fileWarnings) << text;
    }
    const QString defaults = ScheduleEntry::rowDefaultsText(m_entries);
    if (!defaults.isEmpty())
        m_notes << defaults;

    collectFindings();
    planTheRun();
    return true;
}

// Keeps the order of the schedule, with the errors of an entry ahead of its warnings.
void ScheduleCheck::collectFindings()
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const ScheduleEntry *entry = m_entries[i];
        for (const QString &e : entry->errors())
            m_findings.append({int(i + 1), m_lines[i], true, e});
        for (const QString &w : entry->warnings())
            m_findings.append({int(i + 1), m_lines[i], false, w});
    }
}

void ScheduleCheck::planTheRun()
{
    m_planEntries.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_planEntries.append(readPlanEntry(*m_entries[i], int(i + 1)));
    // One moment serves for reading the end, for the seconds left and for the late text, so they
    // cannot disagree. At 16:30 an end at 18:00 leaves 5400 s.
    const QDateTime now = QDateTime::currentDateTime();
    const QString endText = beamtimeEndText(m_config);
    const BeamtimeEnd end = parseBeamtimeEnd(endText, now);
    // Stays empty when no usable end is given, and the plan is then made without a limit.
    // Unreadable text costs a note and does not hold the run.
    std::optional<double> toEnd;
    if (end.set)
        toEnd = now.msecsTo(end.at) / 1000.0;
    else if (!end.valid)
        m_notes << tr("BEAMTIME_END \"%1\" is neither yyyy-MM-dd hh:mm nor hh:mm; it is not used.")
                       .arg(endText);
    const ConfiguredTables &tables = ConfiguredTables::instance();
    const RunEstimator estimator(EstimateSettings::fromConfig(m_config));
    // A default RunPosition plans the run from its beginning.
    m_plan =
        planRun(m_planEntries, RunPosition(), estimator, tables.hocModes, tables.monoModes, toEnd);
    m_lateText.clear();
    // firstLate is an index into the plan and not into the schedule; listIndex leads from there to
    // the entry. A value out of range leaves the late text empty.
    if (m_plan.firstLate >= 0 && m_plan.firstLate < m_plan.entries.size())
        m_lateText = RunPlanText::late(
            m_planEntries.at(m_plan.entries.at(m_plan.firstLate).listIndex), end.at, now);
}

int ScheduleCheck::checkedCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const ScheduleEntry *e) { return e->exec(); }));
}

int ScheduleCheck::errorCount() const
{
    return int(std::count_if(m_findings.cbegin(), m_findings.cend(),
                             [](const Finding &f) { return f.error; }));
}

int ScheduleCheck::entryWarningCount() const
{
    // Each finding is either an error or a warning, so the rest are warnings.
    return int(m_findings.size()) - errorCount();
}

int ScheduleCheck::warningCount() const
{
    return entryWarningCount() + int(m_fileWarnings.size());
}

bool ScheduleCheck::canRun() const
{
    // Warnings play no part here, neither those of entries nor those of the file.
    return m_loadProblem.isEmpty() && errorCount() == 0 && !nothingToMeasure();
}

QString ScheduleCheck::refusal() const
{
    // Worked out by StartCheck from the entries themselves, not from the findings collected here.
    return StartCheck::refusal(StartCheck::faults(m_entries, false));
}

QString ScheduleCheck::entryDescription(int index) const
{
    // Takes a list index, from 0, and gives an empty text outside the list. The plan entries read
    // below are filled by planTheRun().
    if (index < 0 || index >= m_entries.size())
        return QString();
    const ScheduleEntry &e = *m_entries[index];
    return tr("%1: sample \"%2\", holder %3, data file \"%4\"")
        .arg(RunPlanText::entryName(m_planEntries.at(index)), e.text(EntryField::SampleId),
             e.text(EntryField::HolderNo), e.text(EntryField::DataFile));
}

QString ScheduleCheck::offset(double sec)
{
    // Rounded to the nearest minute: 5430 s is 90.5 minutes, so 91, shown as +1:31. Hours run on
    // past a day, 90000 s being +25:00. Negative, infinite and undefined times show as +0:00.
    const qint64 minutes = std::isfinite(sec) && sec > 0 ? qint64(std::llround(sec / 60.0)) : 0;
    return QStringLiteral("+%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QStringList ScheduleCheck::reportLines(const QString &path) const
{
    QStringList out;
    const QString shown = QDir::toNativeSeparators(path);
    // After a failed load there are no entries to speak of, so the report ends with the reason and
    // the result.
    if (!m_loadProblem.isEmpty()) {
        out << tr("The schedule could not be loaded: [%1]: %2").arg(shown, m_loadProblem);
        out << tr("Result: the schedule cannot run.");
        return out;
    }
    out << tr("Schedule [%1]: entries: %2, checked: %3.")
               .arg(shown)
               .arg(entryCount())
               .arg(checkedCount());
    for (const Finding &f : m_findings) {
        const QString prefix = linePrefixOf(f.line);
        // A finding that already names its line gets just the entry number in front; the others
        // get the line as well, so that the line is given once in either case.
        const bool placed = !prefix.isEmpty() && f.text.startsWith(prefix);
        const QString kind = f.error ? tr("error") : tr("warning");
        out << (placed
                    ? tr("Entry %1, %2: %3").arg(f.number).arg(kind, f.text)
                    : tr("Line %1, entry %2, %3: %4").arg(f.line).arg(f.number).arg(kind, f.text));
    }
    for (const QString &w : m_fileWarnings)
        out << tr("Warning: %1").arg(w);
    for (const QString &n : m_notes)
        out << tr("Note: %1").arg(n);

    // The estimate is given even when there are errors, as long as an entry is checked.
    if (!nothingToMeasure()) {
        out << tr("Estimated duration: %1; started now, the run ends about %2.")
                   .arg(RunPlanText::duration(m_plan.remainingSec),
                        RunPlanText::clockIn(m_plan.remainingSec, QDateTime::currentDateTime()));
        for (const PlannedEntry &p : m_plan.entries)
            out << tr("  %1 to %2  %3")
                       .arg(offset(p.startSec), offset(p.endSec), entryDescription(p.listIndex));
        if (m_plan.actions.isEmpty()) {
            out << tr("Operator actions ahead: none expected.");
        } else {
            out << tr("Operator actions ahead: %n", nullptr, int(m_plan.actions.size()));
            for (const OperatorAction &a : m_plan.actions)
                out << tr("  %1  before %2: %3")
                           .arg(offset(a.atSec),
                                RunPlanText::entryName(m_planEntries.at(a.listIndex)),
                                RunPlanText::actionDetails(a));
        }
        if (!m_lateText.isEmpty())
            out << tr("Warning: started now, %1.").arg(m_lateText);
    }

    const int errors = errorCount();
    const int warnings = warningCount();
    // Errors come first, then an empty run; these are the cases in which canRun() is false, so the
    // words and the exit status agree.
    if (errors > 0) {
        // Two texts joined, because tr() can fill %n with one number at a time.
        out << tr("Result: %n error(s)", nullptr, errors) +
                   tr(" and %n warning(s): Start would be refused; the schedule cannot run.",
                      nullptr, warnings);
    } else if (nothingToMeasure()) {
        out << tr("Result: nothing to measure: the schedule has no checked entry.");
    } else if (warnings > 0) {
        QString verdict =
            tr("Result: %n warning(s), no errors: the schedule can run.", nullptr, warnings);
        // Warnings about skipped lines of the file do not call for -accept-warnings; those of
        // entries do.
        if (entryWarningCount() > 0)
            verdict += QLatin1Char(' ') + tr("-autorun will need -accept-warnings to start it.");
        out << verdict;
    } else {
        out << tr("Result: no errors, no warnings: the schedule can run.");
    }
    return out;
}
