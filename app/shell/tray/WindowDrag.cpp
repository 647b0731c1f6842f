#include "app/shell/tray/WindowDrag.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace morvel {

void WindowDrag::press(QWindow& window, QPointF global)
{
    window_ = &window;
    pressedAt_ = global;
    startedAt_ = window.position();
    following_ = false;
}

void WindowDrag::move(QPointF global)
{
    if (!window_)
        return;
    const QPoint to = startedAt_ + (global - pressedAt_).toPoint();
    if (!following_) {
        if ((global - pressedAt_).manhattanLength() < QGuiApplication::styleHints()->startDragDistance())
            return;
        // The manager moves it from the press on, so the spot pressed stays under the pointer.
        if (WindowSystem::startMove(*window_, pressedAt_)) {
            window_.clear();
            return;
        }
        following_ = true;
    }
    window_->setPosition(to);
}

}
