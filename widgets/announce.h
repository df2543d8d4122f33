#pragma once
// Tells assistive technology that something of an object changed (its description, its name).
// The toolkit passes this on only while assistive technology listens; an observer, when set,
// sees every announcement whether or not it does.
#include <QAccessible>

class QObject;

void announce(QObject *object, QAccessible::Event what);

using AnnouncementObserver = void (*)(QObject *object, QAccessible::Event what);
void setAnnouncementObserver(AnnouncementObserver observer);
