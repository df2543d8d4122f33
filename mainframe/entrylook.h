#pragma once
// How an entry shows what the run did to it: the background of the whole entry, a word under its
// number, a tool tip that says it in words, and the same words as the entry's accessible
// description, announced to assistive technology when they change.
#include <QColor>
#include <QCoreApplication>
#include <QString>

#include "mainframe/runprogress.h"

class QLabel;
class QWidget;

class EntryLook
{
    Q_DECLARE_TR_FUNCTIONS(EntryLook)
public:
    static QColor colour(RunProgress::EntryState state);
    static QString toolTip(RunProgress::EntryState state, const QString &message = QString());
    // The state in a word or two ("measuring", "end released"); empty for an entry not run.
    static QString word(RunProgress::EntryState state,
                        RunProgress::EndNote note = RunProgress::EndNote::None);
    // Sets all of them on the entry, each only when it changes.
    static void apply(QWidget *entry, RunProgress::EntryState state,
                      const QString &message = QString(),
                      RunProgress::EndNote note = RunProgress::EndNote::None);
    // The label under the entry's number that shows the word; null until a state was shown.
    static QLabel *wordLabel(QWidget *entry);
};
