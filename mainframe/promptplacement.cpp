/*
 * Moves the prompt window each time it is shown while the main window is visible. The event filter
 * gathers the rectangles in global coordinates, and placeFor() works out the place from them
 * alone.
 */
#include "mainframe/promptplacement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{
constexpr int Gap = 8;
} // namespace

PromptPlacement::PromptPlacement(QWidget *prompts, QWidget *mainWindow, QWidget *controls)
    : QObject(prompts), m_prompts(prompts), m_mainWindow(mainWindow), m_controls(controls)
{
    prompts->installEventFilter(this);
}

QPoint PromptPlacement::placeFor(const QRect &controls, const QRect &mainWindow,
                                 const QSize &prompts, const QRect &available)
{
    auto clampX = [&](int x) {
        // The left limit is applied last, so prompts wider than the screen start at its left edge.
        return std::max(available.left(), std::min(x, available.right() + 1 - prompts.width()));
    };
    // QRect::bottom() is the last row inside, hence the 1: controls at y 100, 40 high, have bottom
    // 139, and the prompts go to 148.
    const int below = controls.bottom() + 1 + Gap;
    if (below + prompts.height() <= available.bottom() + 1)
        return {clampX(mainWindow.right() + 1 - prompts.width()), below};
    // Too tall to go below the controls: beside the main window, right or left, as it fits.
    const int top = std::max(available.top(), available.bottom() + 1 - prompts.height());
    if (mainWindow.right() + Gap + prompts.width() <= available.right() + 1)
        return {mainWindow.right() + 1 + Gap, top};
    if (mainWindow.left() - Gap - prompts.width() >= available.left())
        return {mainWindow.left() - Gap - prompts.width(), top};
    // The larger y keeps the prompts below the controls, even if their lower part leaves the
    // screen.
    return {clampX(mainWindow.right() + 1 - prompts.width()), std::max(top, below)};
}

bool PromptPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // Shown from hidden: placed before it is mapped, so a window manager keeps the place.
    if (watched == m_prompts && event->type() == QEvent::Show && m_mainWindow->isVisible()) {
        const QScreen *screen = m_mainWindow->screen();
        const QRect available =
            screen ? screen->availableGeometry() : m_mainWindow->frameGeometry();
        const QRect controls(m_controls->mapToGlobal(QPoint(0, 0)), m_controls->size());
        // The larger of the two sizes is used, so the place allows for the window frame where its
        // size is known.
        const QSize frame = m_prompts->frameGeometry().size().expandedTo(m_prompts->size());
        m_prompts->move(placeFor(controls, m_mainWindow->frameGeometry(), frame, available));
    }
    return QObject::eventFilter(watched, event);
}
