#pragma once
// How an entry shows what the run did to it: the background of the whole entry and a tool
// tip that says it in words.
#include <QColor>
#include <QCoreApplication>
#include <QString>

#include "mainframe/runprogress.h"

class QWidget;

class EntryLook
{
    Q_DECLARE_TR_FUNCTIONS(EntryLook)
public:
    static QColor colour(RunProgress::EntryState state);
    static QString toolTip(RunProgress::EntryState state, const QString &message = QString());
    // Sets both on the entry, each only when it changes.
    static void apply(QWidget *entry, RunProgress::EntryState state,
                      const QString &message = QString());
};
