/*
 * Turns entries, prompts and warnings into rows of one common column layout and appends them to
 * the CSV file of the run. Every row passes through the held lines first and is written from
 * there, so a row that fails to reach the file keeps its place before later ones. The path, not
 * the file handle, marks a report as open: the file may be closed after a failure and is opened
 * again at the next attempt. open() has to set the path before rows are accepted, and close() ends
 * the report.
 */
#include "plan/runreport.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "text/textutil.h"

namespace
{
// Gives whole seconds, halves rounded away from zero: 12.5 becomes "13". A missing estimate of -1,
// or a negative span after the clock was set back, leaves the cell empty.
QString secondsText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QString();
    return QString::number(std::llround(seconds));
}

QString resultText(RunReportEntry::Result result)
{
    switch (result) {
    case RunReportEntry::EndedWell:
        return QStringLiteral("ended well");
    case RunReportEntry::Error:
        return QStringLiteral("error");
    case RunReportEntry::Stopped:
        return QStringLiteral("stopped");
    case RunReportEntry::EndReleased:
        return QStringLiteral("end released");
    case RunReportEntry::MeasuredAgain:
        return QStringLiteral("measured again");
    }
    return QString();
}
} // namespace

QString RunReport::fileNameFor(const QDateTime &runStart)
{
    // The name resolves to one second, so two runs started within the same second in one folder
    // append to the same file.
    return QStringLiteral("run-%1.csv").arg(runStart.toString(QStringLiteral("yyMMdd-hhmmss")));
}

QString RunReport::timeText(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

QStringList RunReport::header()
{
    // The three functions below return their items in exactly this order and number, with empty
    // strings for columns that do not apply. A new column has to be added to all of them.
    return {
        QStringLiteral("kind"),       QStringLiteral("entry"),        QStringLiteral("sample id"),
        QStringLiteral("holder"),     QStringLiteral("element-edge"), QStringLiteral("data file"),
        QStringLiteral("start"),      QStringLiteral("end"),          QStringLiteral("duration s"),
        QStringLiteral("estimate s"), QStringLiteral("result"),       QStringLiteral("message")};
}

QStringList RunReport::entryItems(const RunReportEntry &e)
{
    // msecsTo() gives 0 when either time is invalid, which would read as a real duration of 0 s;
    // the cell stays empty instead.
    const bool timed = e.start.isValid() && e.end.isValid();
    const QString duration = timed ? secondsText(e.start.msecsTo(e.end) / 1000.0) : QString();
    return {QStringLiteral("entry"),
            QString::number(e.number),
            e.sampleId,
            e.holder,
            e.elementEdge,
            e.dataFile,
            timeText(e.start),
            timeText(e.end),
            duration,
            secondsText(e.estimateSec),
            resultText(e.result),
            e.message};
}

// A prompt uses the same columns: start and end are raised and confirmed, the duration is
// how long the run waited for the operator, the result names the change asked for.
QStringList RunReport::promptItems(const RunReportPrompt &p)
{
    // A prompt that was never confirmed keeps its raised time but shows no waiting time.
    const bool timed = p.raised.isValid() && p.confirmed.isValid();
    const QString waited = timed ? secondsText(p.raised.msecsTo(p.confirmed) / 1000.0) : QString();
    return {QStringLiteral("prompt"),
            QString::number(p.number),
            p.sampleId,
            p.holder,
            p.elementEdge,
            QString(),
            timeText(p.raised),
            timeText(p.confirmed),
            waited,
            QString(),
            p.what,
            p.text};
}

// A warning names its field in the result column and gives its text as the message.
QStringList RunReport::warningItems(const RunReportWarning &w)
{
    return {QStringLiteral("warning"),
            QString::number(w.number),
            w.sampleId,
            w.holder,
            w.elementEdge,
            w.dataFile,
            QString(),
            QString(),
            QString(),
            QString(),
            w.field,
            w.text};
}

QString RunReport::csvLine(const QStringList &items)
{
    QStringList coded;
    coded.reserve(items.size());
    for (QString item : items) {
        // The pair goes first, so that a Windows line end becomes one blank and not two.
        item.replace(QLatin1String("\r\n"), QLatin1String(" "));
        item.replace(QLatin1Char('\n'), QLatin1Char(' '));
        item.replace(QLatin1Char('\r'), QLatin1Char(' '));
        coded << toCsvItem(item);
    }
    return coded.join(QLatin1Char(','));
}

bool RunReport::open(const QString &dir, const QDateTime &runStart, QString *error)
{
    // Ends a former report first, so that its held lines cannot land in the new file.
    close();
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("no folder [%1]").arg(dir);
        return false;
    }
    // Set before the first write: if that write fails, the report still counts as open and later
    // lines or retry() can try again.
    m_path = QDir(dir).absoluteFilePath(fileNameFor(runStart));
    return writeHeld(error);
}

bool RunReport::reopen(QString *error)
{
    // QFile does not accept a new name while it is open.
    if (m_file.isOpen())
        m_file.close();
    m_file.setFileName(m_path);
    // Unbuffered: a line that does not fit is known at once, and nothing of it waits in a buffer.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    return true;
}

bool RunReport::append(const RunReportEntry &entry, QString *error)
{
    return writeLine(entryItems(entry), error);
}

bool RunReport::append(const RunReportPrompt &prompt, QString *error)
{
    return writeLine(promptItems(prompt), error);
}

bool RunReport::append(const RunReportWarning &warning, QString *error)
{
    return writeLine(warningItems(warning), error);
}

bool RunReport::retry(QString *error)
{
    // Without a report there is nothing to write, which counts as success.
    return m_path.isEmpty() || writeHeld(error);
}

bool RunReport::writeLine(const QStringList &items, QString *error)
{
    // Without a path the line is refused, not held.
    if (m_path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no report file");
        return false;
    }
    // The new line joins the queue behind those already waiting, and the whole queue is then
    // tried. A false result therefore means the line is delayed, and the caller must not append it
    // again.
    m_held.hold(csvLine(items).toUtf8() + '\n');
    return writeHeld(error);
}

bool RunReport::writeHeld(QString *error)
{
    // A report removed during the run is made again, so the following lines are not lost.
    if (!m_file.isOpen() || !QFileInfo::exists(m_path)) {
        // A file that cannot be opened leaves the held lines untouched for the next attempt.
        if (!reopen(error))
            return false;
    }
    // A new or emptied file begins with the header; one that could not be written before is
    // written now.
    if (m_file.size() == 0 &&
        !WholeLines::appendWhole(m_file, csvLine(header()).toUtf8() + '\n', error)) {
        // Closing makes the next call go through reopen(), which tests the path afresh.
        m_file.close();
        return false;
    }
    // The callback builds a row of kind "note" from a number of lost lines. It takes its width
    // from header(), so the text lands in the message column.
    if (!m_held.writeHeld(m_file, error, [](qsizetype lost) {
            QStringList items(header().size());
            items[0] = QStringLiteral("note");
            items.last() =
                QStringLiteral("%1 lines could not be kept while the report could not be written")
                    .arg(lost);
            return csvLine(items).toUtf8() + '\n';
        })) {
        m_file.close(); // opened afresh at the next attempt
        return false;
    }
    return true;
}

void RunReport::close()
{
    // Clearing the path is what makes isOpen() false. Held lines go with it, so a last retry() has
    // to come before this call.
    if (m_file.isOpen())
        m_file.close();
    m_path.clear();
    m_held.clear();
}
