/*
 * Drives a window's opacity with one reusable animation that is stopped, set up anew and restarted
 * whenever a new target comes.
 */
#include "app/hover/WindowFade.h"

#include <QWindow>

namespace morvel {

WindowFade::WindowFade(QWindow& window) : window_(window), animation_(&window, "opacity") {}

void WindowFade::to(double opacity, double seconds, QEasingCurve curve)
{
    target_ = opacity;
    animation_.stop();
    // QPropertyAnimation takes whole milliseconds: 0.25 s becomes 250.
    animation_.setDuration(static_cast<int>(seconds * 1000));
    animation_.setEasingCurve(curve);
    animation_.setStartValue(window_.opacity());
    animation_.setEndValue(opacity);
    animation_.start();
}

}
