#pragma once
// Background colours of the entry's fields and buttons, set as style sheets.
#include <QLatin1String>
#include <QString>
#include <QWidget>

#include "schedule/scheduleentry.h"

inline const QString ErrorColour = QStringLiteral("background-color: rgb(255, 175, 175);");
inline const QString WarningColour = QStringLiteral("background-color: rgb(255, 251, 135);");
inline const QString NeutralColour = QStringLiteral("background-color: rgb(240, 240, 240);");
inline const QString MarkedButtonColour = QStringLiteral("background-color: rgb(255, 192, 192);");

// The background of a field marked by validation.
inline QString markSheet(FieldMark mark)
{
    switch (mark) {
    case FieldMark::Neutral:
        return NeutralColour;
    case FieldMark::Warning:
        return WarningColour;
    case FieldMark::Error:
        return ErrorColour;
    default:
        return QString();
    }
}

// The whole entry's background by what the run did to it; an entry not yet run has none.
inline const QString MeasuringEntryColour = QStringLiteral("background-color: rgb(211, 255, 241);");
inline const QString EndedWellEntryColour = QStringLiteral("background-color: rgb(176, 192, 192);");
inline const QString EndedInErrorEntryColour =
    QStringLiteral("background-color: rgb(255, 192, 192);");
inline const QString StoppedEntryColour = QStringLiteral("background-color: rgb(255, 214, 150);");

// Re-polishing a widget is costly: a style sheet is applied only when it changes.
inline void setFieldStyle(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}
