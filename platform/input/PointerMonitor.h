#pragma once
#include <QPoint>
#include <functional>

namespace morvel {

// The pointer anywhere on screen, over other programs' windows too. It only observes: nothing is
// taken away from the windows the events go to.
class PointerMonitor {
public:
    enum Button { left = 1, right = 3 };

    virtual ~PointerMonitor() = default;
    // Where the pointer is, in Qt's global coordinates.
    virtual QPoint position() = 0;
    // Whether a mouse button is held down, over whichever window.
    virtual bool buttonHeld() = 0;
    // Called on the main thread after the pointer moved; many moves in a short while make one
    // call. An empty handler stops the watching.
    virtual void setMovedHandler(std::function<void()> handler) = 0;
    // Called on the main thread for each press of the left or right button, anywhere. An empty
    // handler stops the watching.
    virtual void setPressHandler(std::function<void(Button button)> handler) = 0;
};

}
