#pragma once
// Where the prompt window comes up: beside the main window's run controls, never over them,
// so that Start, Stop and "Stop after this entry" stay in reach while prompts wait.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

class PromptPlacement : public QObject
{
public:
    // Places `prompts` each time it is shown, by the `controls` row of `mainWindow`.
    PromptPlacement(QWidget *prompts, QWidget *mainWindow, QWidget *controls);

    // Below the controls at the main window's right edge, kept on the available screen; where
    // that is too low, beside the main window, and only where nothing fits, over the window.
    static QPoint placeFor(const QRect &controls, const QRect &mainWindow, const QSize &prompts,
                           const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_prompts;
    QWidget *m_mainWindow;
    QWidget *m_controls;
};
