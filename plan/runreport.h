#pragma once
// The run report: one CSV file per run beside the log file, with a line for every entry as it
// ends and for every operator prompt. Each line is written and flushed at once, so a crash of
// the process loses nothing that was already written; it is on disk whole or not at all, and
// lines that could not be written (a full disk) are held and written, in order, at the next
// line or retry().
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include "text/wholelines.h"

struct RunReportEntry {
    // EndReleased: the operator released its end of measurement; MeasuredAgain: it ended well on
    // an attempt that repeats an interrupted one (into a data file of its own).
    enum Result { EndedWell, Error, Stopped, EndReleased, MeasuredAgain };

    int number = 0; // the entry's row in the schedule at Start, 1 for the top row
    QString sampleId;
    QString holder;
    QString elementEdge; // "Cu-K"
    QString dataFile;
    QDateTime start;
    QDateTime end;
    double estimateSec = -1; // below 0 or not finite: no estimate
    Result result = EndedWell;
    QString message; // why it ended with an error
};

struct RunReportPrompt {
    int number = 0; // the entry the prompt came before
    QString sampleId;
    QString holder;
    QString elementEdge;
    QString what; // "IC gases", "mirror mode" or "monochromator mode"
    QString text; // the prompt as the operator saw it
    QDateTime raised;
    QDateTime confirmed; // invalid: the run ended before the operator's Ok
};

// A warning an entry had when the run started, and that the run went on with.
struct RunReportWarning {
    int number = 0; // the entry's row in the schedule at Start
    QString sampleId;
    QString holder;
    QString elementEdge;
    QString dataFile;
    QString field; // the field's caption; empty when no one field is meant
    QString text;
};

class RunReport
{
public:
    // "run-yyMMdd-hhmmss.csv" for a run started at `runStart`.
    static QString fileNameFor(const QDateTime &runStart);
    // "yyyy-MM-dd hh:mm:ss"; empty for an invalid time.
    static QString timeText(const QDateTime &at);
    static QStringList header();
    static QStringList entryItems(const RunReportEntry &entry);
    static QStringList promptItems(const RunReportPrompt &prompt);
    static QStringList warningItems(const RunReportWarning &warning);
    // The items as one CSV line: line breaks inside an item become blanks.
    static QString csvLine(const QStringList &items);

    // Opens (appending) the report of the run started at `runStart` in `dir`; a new file gets
    // the header line first. False with the reason in *error when there is no folder; when
    // only the file cannot be written yet, the report is open with its header held.
    bool open(const QString &dir, const QDateTime &runStart, QString *error = nullptr);
    // False with the reason in *error when the line is held back.
    bool append(const RunReportEntry &entry, QString *error = nullptr);
    bool append(const RunReportPrompt &prompt, QString *error = nullptr);
    bool append(const RunReportWarning &warning, QString *error = nullptr);
    // Writes the held lines; true when none is left.
    bool retry(QString *error = nullptr);
    qsizetype heldCount() const { return m_held.heldCount(); }
    void close();
    bool isOpen() const { return !m_path.isEmpty(); }
    QString filePath() const { return m_path; }

private:
    bool writeLine(const QStringList &items, QString *error);
    bool writeHeld(QString *error);
    bool reopen(QString *error);

    QFile m_file;
    QString m_path;
    WholeLines m_held;
};
