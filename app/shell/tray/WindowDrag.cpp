#include "app/shell/tray/WindowDrag.h"

#include <cmath>

namespace morvel {

void WindowDrag::press(QWindow& window, QPointF global)
{
    window_.clear();
    if (window.startSystemMove())
        return;
    window_ = &window;
    grabbedAt_ = global - QPointF(window.position());
}

void WindowDrag::move(QPointF global)
{
    if (!window_)
        return;
    const QPointF origin = global - grabbedAt_;
    window_->setPosition(static_cast<int>(std::lround(origin.x())), static_cast<int>(std::lround(origin.y())));
}

}
