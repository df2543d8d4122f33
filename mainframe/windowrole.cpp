/*
 * Registers a factory with Qt's accessibility layer that gives the listed top-level widgets the
 * Window role.
 */
#include "mainframe/windowrole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace
{
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    static const QStringList windowClasses{QStringLiteral("Body"), QStringLiteral("Prompter"),
                                           QStringLiteral("LogArea"), QStringLiteral("Tarvo")};
    auto *widget = qobject_cast<QWidget *>(object);
    // Null leaves the object to Qt's other factories, so a listed class embedded in another widget
    // keeps its usual role.
    if (!widget || !widget->isWindow() || !windowClasses.contains(className))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}
} // namespace

void installWindowRoles()
{
    // The static initialiser runs once, however often this is called.
    static const bool installed = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
