#pragma once
// What loading a schedule file did not take as entries, by line number (1 for the first line).
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

struct CsvLoadReport {
    Q_DECLARE_TR_FUNCTIONS(CsvLoadReport)
public:
    QList<int> comments;  // a first item beginning with "#" (the unchecked marks aside)
    QList<int> pastLimit; // rows after the entry limit
    QList<int> overlong;  // longer than the line bound
    QList<int> notRows;   // no schedule rows: neither holder, element nor edge where a row has them

    bool isEmpty() const
    {
        return comments.isEmpty() && pastLimit.isEmpty() && overlong.isEmpty() && notRows.isEmpty();
    }
    // One sentence per kind found, each with its count and lines.
    QStringList texts(int maxEntries, qsizetype maxLineBytes) const;
    // "3, 7, 12-15", runs joined; after `maxGroups` groups the rest as "and N more".
    static QString lineList(const QList<int> &lines, int maxGroups = 8);
};
