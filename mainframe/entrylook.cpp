/*
 * Turns an entry's run state into what its row shows and what a screen reader says of it. apply()
 * does the writing: it asks colour(), toolTip() and word() for values that depend on their
 * arguments alone, then sets them on the widget. No state is kept here; what the widget already
 * shows is compared instead, so applying the same state twice announces nothing.
 */
#include "mainframe/entrylook.h"

#include <QAccessible>
#include <QLabel>
#include <QWidget>

#include "schedule/entrystyle.h"
#include "schedule/scheduleedit.h"
#include "widgets/announce.h"

namespace
{
// wordLabel() finds the label again by this object name, so no pointer to it has to be stored.
const QString WordLabelName = QStringLiteral("RunState");

// The frame is the label's parent and owns it, so the label goes when the form goes.
QLabel *makeWordLabel(ScheduleEdit *form)
{
    auto *label = new QLabel(form->frame_12);
    label->setObjectName(WordLabelName);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    // Below the number, the check box, the buttons and the estimate.
    form->gridLayout_frame_12->addWidget(label, 4, 0, 1, 2);
    return label;
}
} // namespace

// An entry not run gets an invalid colour, which apply() takes as having no background of its own.
QColor EntryLook::colour(RunProgress::EntryState state)
{
    using S = RunProgress::EntryState;
    switch (state) {
    case S::Measuring:
        return MeasuringEntryColour;
    case S::EndedWell:
        return EndedWellEntryColour;
    case S::EndedWithError:
        return EndedInErrorEntryColour;
    case S::Stopped:
        return StoppedEntryColour;
    case S::NotRun:
        break;
    }
    return QColor();
}

// The message counts only for the two ended states, and a blank one counts as none: " released "
// gives "Ended: released", while "  " gives "Ended well".
QString EntryLook::toolTip(RunProgress::EntryState state, const QString &message)
{
    using S = RunProgress::EntryState;
    switch (state) {
    case S::Measuring:
        return tr("Measuring now");
    case S::EndedWell:
        // A note says why it did not end quite as its row says (released, measured again).
        return message.trimmed().isEmpty() ? tr("Ended well")
                                           : tr("Ended: %1").arg(message.trimmed());
    case S::EndedWithError:
        return message.trimmed().isEmpty() ? tr("Ended in error")
                                           : tr("Ended in error: %1").arg(message.trimmed());
    case S::Stopped:
        return tr("Stopped by the operator");
    case S::NotRun:
        break;
    }
    return QString();
}

// The note changes the word only for an entry that ended well; with the other states it is
// ignored.
QString EntryLook::word(RunProgress::EntryState state, RunProgress::EndNote note)
{
    using S = RunProgress::EntryState;
    switch (state) {
    case S::Measuring:
        return tr("measuring", "run state of an entry");
    case S::EndedWell:
        if (note == RunProgress::EndNote::Released)
            return tr("end released", "run state of an entry");
        if (note == RunProgress::EndNote::MeasuredAgain)
            return tr("measured again", "run state of an entry");
        return tr("ended well", "run state of an entry");
    case S::EndedWithError:
        return tr("error", "run state of an entry");
    case S::Stopped:
        return tr("stopped", "run state of an entry");
    case S::NotRun:
        break;
    }
    return QString();
}

QLabel *EntryLook::wordLabel(QWidget *entry)
{
    return entry ? entry->findChild<QLabel *>(WordLabelName) : nullptr;
}

void EntryLook::apply(QWidget *entry, RunProgress::EntryState state, const QString &message,
                      RunProgress::EndNote note)
{
    if (!entry)
        return;
    const QColor background = colour(state);
    setBackground(entry, background);
    // With an invalid colour the fill is switched off, so an entry set back to not run loses its
    // colour.
    entry->setAutoFillBackground(background.isValid());
    const QString tip = toolTip(state, message);
    if (entry->toolTip() != tip)
        entry->setToolTip(tip);

    const QString shown = word(state, note);
    QLabel *label = wordLabel(entry);
    auto *form = qobject_cast<ScheduleEdit *>(entry);
    // The label is made at the first word to show. Going back to not run empties an existing label
    // but does not delete it.
    if (!label && form && !shown.isEmpty())
        label = makeWordLabel(form);
    if (label && label->text() != shown)
        label->setText(shown);

    // The row's description is what a screen reader says of it besides its name; a change of it
    // is announced, so that the operator hears an entry start and end.
    const QString description = tip;
    // Without this comparison every repeated call would be read out again.
    if (entry->accessibleDescription() != description) {
        entry->setAccessibleDescription(description);
        announce(entry, QAccessible::DescriptionChanged);
    }
}
