#pragma once
// How an entry shows what the run did to it: the background of the whole entry and a tool
// tip that says it in words.
#include <QCoreApplication>
#include <QString>

#include "mainframe/runprogress.h"

class QWidget;

class EntryLook
{
    Q_DECLARE_TR_FUNCTIONS(EntryLook)
public:
    static QString styleSheet(RunProgress::EntryState state);
    static QString toolTip(RunProgress::EntryState state, const QString &message = QString());
    // Sets both on the entry, each only when it changes (restyling an entry is costly).
    static void apply(QWidget *entry, RunProgress::EntryState state,
                      const QString &message = QString());
};
