/*
 * Holds the pointer's state in plain fields and calls the registered handlers synchronously, on
 * the thread of the test.
 */
#pragma once
#include "platform/input/PointerMonitor.h"

namespace morvel {

// A pointer the test moves and clicks by hand.
class FakePointerMonitor final : public PointerMonitor {
public:
    QPoint position() override { return where; }
    bool buttonHeld() override { return held; }
    void setMovedHandler(std::function<void()> handler) override { moved = std::move(handler); }
    void setPressHandler(std::function<void(Button)> handler) override { pressed = std::move(handler); }

    // The point is stored before the handler runs, so a handler that asks for position() gets the
    // new one.
    void moveTo(QPoint point)
    {
        where = point;
        if (moved)
            moved();
    }
    // Leaves `held` alone.
    void click(Button button = left)
    {
        if (pressed)
            pressed(button);
    }

    QPoint where;
    bool held = false;
    std::function<void()> moved;
    std::function<void(Button)> pressed;
};

}
