#pragma once
// The schedule file: one CSV line per schedule entry, in list order, no header.
#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

#include "files/loadreport.h"

class QIODevice;
class QTextStream;
class ScheduleEntry;

// One line of a schedule file: the entry's row and its Exec box (written as a mark before it).
struct CsvRow {
    QStringList items;
    bool exec = true;
    bool operator==(const CsvRow &o) const { return exec == o.exec && items == o.items; }
    bool operator!=(const CsvRow &o) const { return !(*this == o); }
};

class Csv : public QObject
{
    Q_OBJECT
    // The slots take lists of entries, which the meta-object code needs whole.
    Q_MOC_INCLUDE("schedule/scheduleentry.h")
public:
    using QObject::QObject;

    // Rows after this many entries are not loaded (the load report names them), so that a
    // huge file ends in bounded time and memory.
    static constexpr int MaxEntries = 100000;
    int entryLimit() const { return m_entryLimit; }
    void setEntryLimit(int n) { m_entryLimit = n; } // tests: a small limit loads quickly
    // A longer line is skipped: no schedule row comes near it. readCsv counts bytes of the
    // file and never holds more than this of one line, so a file without line ends is cheap.
    static constexpr qsizetype MaxLineLength = 1 << 20;
    // Written before the row of an entry whose Exec box is unchecked. Other readers of the
    // file skip it as a comment; we read it back as the state of the next row.
    static inline const QString UncheckedMark = QStringLiteral("#Exec unchecked");

    // Each row a read takes: its items, its line (1 for the first) and its Exec state.
    using RowSink = std::function<void(const QStringList &items, int line, bool exec)>;
    // Told how far a read has come, in bytes of the file; answering false ends the read there.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    static CsvRow rowOf(const ScheduleEntry &entry);
    static QList<CsvRow> rowsOf(const QList<ScheduleEntry *> &entries);

public slots:
    void writeBody(QTextStream &out, const QList<ScheduleEntry *> &ses);
    void writeCsvLine(QTextStream &out, const QStringList &contents);
    QStringList readCsvLine(const QString &line);
    // The file operations return false, with the reason in `error`, when the file
    // could not be written or read; the previous file then stays as it was.
    bool writeCsv(const QString &filePath, const QList<ScheduleEntry *> &ses,
                  QString *error = nullptr);
    bool appendCsv(const QString &filePath, const QList<ScheduleEntry *> &ses,
                   QString *error = nullptr);
    bool readCsv(const QString &filePath, QList<ScheduleEntry *> &ses, QString *error = nullptr);

public:
    // The same with rows: written as they are, read into `take` one by one. A read that
    // `progress` ended is no failure; wasCancelled() tells it, and the report covers the
    // lines read so far.
    bool writeRows(const QString &filePath, const QList<CsvRow> &rows, QString *error = nullptr);
    // The same with each row's lines made already (writeRow's output, in UTF-8).
    bool writeLines(const QString &filePath, const QList<QByteArray> &lines,
                    QString *error = nullptr);
    bool readRows(const QString &filePath, const RowSink &take, QString *error = nullptr,
                  const Progress &progress = {});
    // readCsv with progress.
    bool readCsv(const QString &filePath, QList<ScheduleEntry *> &ses, QString *error,
                 const Progress &progress);
    // The same on a device open for it (a file or a buffer), which the file operations use
    // themselves: read from its position to its end, written at its position. A sequential
    // device (a pipe, a socket) is not read. Progress counts bytes of the device.
    bool writeCsv(QIODevice &device, const QList<ScheduleEntry *> &ses, QString *error = nullptr);
    bool readCsv(QIODevice &device, QList<ScheduleEntry *> &ses, QString *error = nullptr,
                 const Progress &progress = {});
    bool readRows(QIODevice &device, const RowSink &take, QString *error = nullptr,
                  const Progress &progress = {});
    bool wasCancelled() const { return m_cancelled; }

    // The lines the last read did not take as entries.
    const CsvLoadReport &loadReport() const { return m_report; }

private:
    // Hands on the row of one line unless it is empty, a comment, no schedule row or past the
    // limit.
    void takeLine(const QString &line, int lineNo, const RowSink &take, int &added);
    int readFileBody(QIODevice &file, const RowSink &take, const Progress &progress);
    bool readUtf16Body(QIODevice &device, const RowSink &take, const Progress &progress,
                       bool littleEndian);
    void startReport();
    // Writes the parts of `keep` as they are, then the body.
    bool save(const QString &filePath, const QList<QByteArray> &keep,
              const std::function<void(QTextStream &)> &body, QString *error);
    static bool writeTo(QIODevice &device, const std::function<void(QTextStream &)> &body,
                        QString *error);
    void writeRow(QTextStream &out, const QStringList &items, bool exec);

    bool m_unchecked = false; // the mark was read and waits for its row
    bool m_cancelled = false;
    // Why the file is not read as a schedule (not UTF-8, not comma-separated); empty when it is.
    QString m_refusal;
    CsvLoadReport m_report;
    int m_entryLimit = MaxEntries;
};
