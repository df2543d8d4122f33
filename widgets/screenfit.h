#pragma once
// A window opens at the size it was designed for, but never larger than the screen it opens on:
// on a small screen (1366 x 768) or at a large scale factor its content scrolls instead.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Room a window manager's frame takes around a window: title bar and borders.
inline const QMargins TypicalWindowFrame{8, 36, 8, 8};

// The designed size, bounded by the available area less the frame.
QSize fittedWindowSize(const QSize &designed, const QRect &available,
                       const QMargins &frame = TypicalWindowFrame);

// Resizes `window` (not shown yet) to fit the available area of its screen.
void fitToScreen(QWidget *window);
