#pragma once
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWindow>

namespace morvel {

// A window dragged by the pointer, from a press on its background or grip until the release.
// Nothing moves until the pointer has gone the desktop's drag distance from the press, so a click
// stays a click; then the window manager moves the window when there is one, and without one (or
// when the button was up before the drag could be handed over) the window follows the pointer
// itself. Positions are global. Main thread.
class WindowDrag {
public:
    void press(QWindow& window, QPointF global);
    // True from the press until the release, unless the window manager took the drag.
    bool active() const { return !window_.isNull(); }
    void move(QPointF global);
    void release() { window_.clear(); }

private:
    QPointer<QWindow> window_;
    QPointF pressedAt_;
    QPoint startedAt_;  // the window's position at the press
    bool following_ = false;
};

}
