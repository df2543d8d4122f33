/*
 * Passes each announcement for a non-null object first to the observer, if one is set, then to
 * Qt's accessibility layer.
 */
#include "widgets/announce.h"

#include <QObject>

namespace
{
AnnouncementObserver observer = nullptr;
}

void announce(QObject *object, QAccessible::Event what)
{
    if (!object)
        return;
    if (observer)
        observer(object, what);
    QAccessibleEvent event(object, what);
    QAccessible::updateAccessibility(&event);
}

void setAnnouncementObserver(AnnouncementObserver o)
{
    observer = o;
}
