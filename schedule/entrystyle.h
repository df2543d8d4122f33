#pragma once
// Background colours of an entry's fields and buttons, and of the whole entry, set as palettes.
// Not style sheets: a style sheet on a combo box, or on any widget above it, makes Qt build the
// box's popup list at once, which was most of the cost of building and of restyling an entry.
#include <QColor>
#include <QPalette>
#include <QWidget>

#include "schedule/scheduleentry.h"

inline const QColor ErrorColour{255, 175, 175};
inline const QColor WarningColour{255, 251, 135};
inline const QColor NeutralColour{240, 240, 240};
inline const QColor MarkedButtonColour{255, 192, 192};
// Every background above is light: its text is this dark colour whatever the desktop's palette,
// so that a dark theme's light text does not stand on a light background.
inline const QColor TextOnColour{0, 0, 0};

// The background of a field marked by validation; an invalid colour for a field without a mark.
inline QColor markColour(FieldMark mark)
{
    switch (mark) {
    case FieldMark::Neutral:
        return NeutralColour;
    case FieldMark::Warning:
        return WarningColour;
    case FieldMark::Error:
        return ErrorColour;
    default:
        return QColor();
    }
}

// The whole entry's background by what the run did to it; an entry not yet run has none.
inline const QColor MeasuringEntryColour{211, 255, 241};
inline const QColor EndedWellEntryColour{176, 192, 192};
inline const QColor EndedInErrorEntryColour{255, 192, 192};
inline const QColor StoppedEntryColour{255, 214, 150};

// The background set on the widget itself; invalid when it shows the one it inherits.
inline QColor backgroundOf(const QWidget *widget)
{
    return widget->testAttribute(Qt::WA_SetPalette) ? widget->palette().color(QPalette::Base)
                                                    : QColor();
}

// Gives the widget and the widgets in it without a background of their own this background:
// frames and labels (Window), fields (Base), buttons and boxes (Button). An invalid colour
// goes back to the inherited one. Set only when it changes.
inline void setBackground(QWidget *widget, const QColor &colour)
{
    if (backgroundOf(widget) == colour)
        return;
    if (!colour.isValid()) {
        widget->setPalette(QPalette());
        return;
    }
    QPalette palette;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, colour);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, TextOnColour);
    widget->setPalette(palette);
}
