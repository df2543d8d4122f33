#pragma once
// Keyboard shortcuts of the main window: each one clicks its button, so it does what the
// button does and nothing while the button is disabled. They work wherever the focus is in
// the window, an entry's fields included, and the button's tool tip names the keys.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

class QAbstractButton;
class QWidget;

class KeyboardShortcuts : public QObject
{
    Q_OBJECT

public:
    struct Binding {
        const char *button; // object name in the window
        QKeySequence keys;
        QString what; // the tool tip, without the keys
        // A run key works in every window of the program (the prompt window, the log),
        // not only in the main window.
        bool everyWindow = false;
    };

    // Load Ctrl+O, Save Ctrl+S, Start F5, Stop Shift+F5, New Bottom Ctrl+N, Go to Entry
    // Ctrl+G, Find Ctrl+F.
    static QList<Binding> mainWindowBindings();

    // Binds every button of `bindings` found in `window`; owned by the window.
    KeyboardShortcuts(QWidget *window, const QList<Binding> &bindings);

    // "Start the run (F5)": the text and the keys as the platform writes them.
    static QString toolTipFor(const QString &what, const QKeySequence &keys);
};
