#include "mainframe/entrylook.h"

#include <QWidget>

#include "schedule/entrystyle.h"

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

void EntryLook::apply(QWidget *entry, RunProgress::EntryState state, const QString &message)
{
    if (!entry)
        return;
    const QColor background = colour(state);
    setBackground(entry, background);
    entry->setAutoFillBackground(background.isValid());
    const QString tip = toolTip(state, message);
    if (entry->toolTip() != tip)
        entry->setToolTip(tip);
}
