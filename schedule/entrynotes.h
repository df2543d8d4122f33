#pragma once
// What an entry knows about itself beyond its fields: what reading its row found, and the
// warnings the schedule gives it. Validation reports them with the entry's own findings.
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

struct RowFinding {
    QString text;
    bool error = false;
    // The finding goes once the operator edits one of these fields.
    QList<QPointer<QWidget>> fields;
};

struct EntryNotes {
    QList<RowFinding> row;
    QStringList listWarnings;
    QSet<QWidget *> watched; // fields whose operator edits are followed
};
