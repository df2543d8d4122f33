#include "widgets/screenfit.h"

#include <QScreen>
#include <QWidget>

QSize fittedWindowSize(const QSize &designed, const QRect &available, const QMargins &frame)
{
    const QSize room = available.marginsRemoved(frame).size();
    return designed.boundedTo(room.expandedTo(QSize(1, 1)));
}

void fitToScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QSize size = fittedWindowSize(window->size(), screen->availableGeometry());
    if (size != window->size())
        window->resize(size);
}
