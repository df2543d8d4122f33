#pragma once
// What loading a schedule file did not take as entries, by line number (1 for the first line).
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

struct CsvLoadReport {
    Q_DECLARE_TR_FUNCTIONS(CsvLoadReport)
public:
    enum Kind {
        Comment,   // a first item beginning with "#" (the unchecked marks aside)
        PastLimit, // rows after the entry limit
        Overlong,  // longer than the line bound
        NotRow,    // no schedule rows: neither holder, element nor edge where a row has them
        KindCount
    };
    // Runs of consecutive lines kept of each kind; a file of millions of scattered such lines
    // only counts the rest, so the report stays small whatever the file.
    static constexpr int KeptRuns = 1000;
    struct Lines {
        QList<std::pair<int, int>> runs; // first and last line of each run, in file order
        qsizetype count = 0;             // lines in all, those of runs not kept included
    };

    void add(Kind kind, int line);
    qsizetype count(Kind kind) const { return m_lines[kind].count; }
    // Every line of the runs kept, in file order.
    QList<int> lines(Kind kind) const;
    bool isEmpty() const;
    // One sentence per kind found, each with its count and lines.
    QStringList texts(int maxEntries, qsizetype maxLineBytes) const;
    // "3, 7, 12-15", runs joined; after `maxGroups` groups the rest as "and N more".
    static QString lineList(const QList<int> &lines, int maxGroups = 8);
    static QString lineList(const Lines &lines, int maxGroups = 8);

private:
    Lines m_lines[KindCount];
};
