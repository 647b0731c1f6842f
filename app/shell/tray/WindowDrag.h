#pragma once
#include <QPointF>
#include <QPointer>
#include <QWindow>

namespace morvel {

// A window dragged by the pointer, from a press on its background or grip until the release: the
// window manager moves it when there is one; without one, the window follows the pointer itself.
// Positions are global. Main thread.
class WindowDrag {
public:
    void press(QWindow& window, QPointF global);
    // True while the window follows the pointer itself (no window manager took the drag).
    bool following() const { return !window_.isNull(); }
    void move(QPointF global);
    void release() { window_.clear(); }

private:
    QPointer<QWindow> window_;
    QPointF grabbedAt_;  // the pointer's offset from the window's origin
};

}
