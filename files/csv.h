#pragma once
// The schedule file: one CSV line per schedule entry, in list order, no header.
#include <QList>
#include <QObject>
#include <QStringList>

#include "files/loadreport.h"

class QIODevice;
class QTextStream;
class ScheduleEdit;

class Csv : public QObject
{
    Q_OBJECT
    // The slots take lists of entries, which the meta-object code needs whole.
    Q_MOC_INCLUDE("schedule/scheduleedit.h")
public:
    using QObject::QObject;

    // Rows after this many entries are not loaded (the load report names them), so a huge
    // file cannot bury the window under thousands of rows.
    static constexpr int MaxEntries = 2000;
    int entryLimit() const { return m_entryLimit; }
    void setEntryLimit(int n) { m_entryLimit = n; } // tests: a small limit loads quickly
    // A longer line is skipped: no schedule row comes near it. readCsv counts bytes of the
    // file and never holds more than this of one line, so a file without line ends is cheap.
    static constexpr qsizetype MaxLineLength = 1 << 20;
    // Written before the row of an entry whose Exec box is unchecked. Other readers of the
    // file skip it as a comment; we read it back as the state of the next row.
    static inline const QString UncheckedMark = QStringLiteral("#Exec unchecked");

public slots:
    void writeHeader(QTextStream &out);
    void writeBody(QTextStream &out, const QList<ScheduleEdit *> &ses);
    int readBody(QTextStream &in, QList<ScheduleEdit *> &ses);
    void writeCsvLine(QTextStream &out, const QStringList &contents);
    QStringList readCsvLine(const QString &line);
    // The file operations return false, with the reason in `error`, when the file
    // could not be written or read; the previous file then stays as it was.
    bool writeCsv(const QString &filePath, const QList<ScheduleEdit *> &ses,
                  QString *error = nullptr);
    bool appendCsv(const QString &filePath, const QList<ScheduleEdit *> &ses,
                   QString *error = nullptr);
    bool readCsv(const QString &filePath, QList<ScheduleEdit *> &ses, QString *error = nullptr);

public:
    // The lines the last read did not take as entries.
    const CsvLoadReport &loadReport() const { return m_report; }

private:
    // Adds the entry of one line unless it is empty, a comment, no schedule row or past MaxEntries.
    void takeLine(const QString &line, int lineNo, QList<ScheduleEdit *> &ses, int &added);
    bool m_unchecked = false; // the mark was read and waits for its row
    CsvLoadReport m_report;
    int m_entryLimit = MaxEntries;
    int readFileBody(QIODevice &file, QList<ScheduleEdit *> &ses);
    bool save(const QString &filePath, const QByteArray &keep, const QList<ScheduleEdit *> &ses,
              QString *error);
};
