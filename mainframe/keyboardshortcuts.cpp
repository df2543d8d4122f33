/*
 * Pairs buttons, by object name, with keys. The constructor looks each button up in the window,
 * ties a new shortcut to its click() and writes the keys into its tool tip, so the buttons must
 * exist before it runs.
 */
#include "mainframe/keyboardshortcuts.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

// The names must equal the buttons' object names: the constructor passes over one it does not
// find, without a message.
QList<KeyboardShortcuts::Binding> KeyboardShortcuts::mainWindowBindings()
{
    // Stop is Shift+F5 rather than Esc: a stray Esc must not end an overnight run.
    return {
        {"LoadSchedule", QKeySequence(Qt::CTRL | Qt::Key_O), tr("Load a schedule file")},
        {"SaveSchedule", QKeySequence(Qt::CTRL | Qt::Key_S), tr("Save the schedule to a file")},
        {"Go", QKeySequence(Qt::Key_F5), tr("Start the run"), true},
        {"Stop", QKeySequence(Qt::SHIFT | Qt::Key_F5), tr("Stop the run"), true},
        {"NewAtBottom", QKeySequence(Qt::CTRL | Qt::Key_N), tr("Add a new entry at the bottom")},
        {"GoToEntry", QKeySequence(Qt::CTRL | Qt::Key_G), tr("Go to an entry by its number")},
        {"FindEntry", QKeySequence::Find, tr("Find an entry by its sample or data file")},
    };
}

KeyboardShortcuts::KeyboardShortcuts(QWidget *window, const QList<Binding> &bindings)
    : QObject(window)
{
    for (const Binding &b : bindings) {
        auto *button = window->findChild<QAbstractButton *>(QLatin1String(b.button));
        if (!button)
            continue;
        auto *shortcut = new QShortcut(b.keys, window);
        // The application context lets Start and Stop be reached from the program's other windows.
        shortcut->setContext(b.everyWindow ? Qt::ApplicationShortcut : Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        button->setToolTip(toolTipFor(b.what, b.keys));
    }
}

// Both values go in with one arg() call, so a "%2" within the text itself is not replaced.
QString KeyboardShortcuts::toolTipFor(const QString &what, const QKeySequence &keys)
{
    //: A button's tool tip: what it does (%1) and its keyboard shortcut (%2)
    return tr("%1 (%2)").arg(what, keys.toString(QKeySequence::NativeText));
}
