#pragma once

namespace morvel {

// The duration of the ease-in-out animation the popup's latest change asked for, in milliseconds
// (0 until a change asks). One per popup view, shared by its parts.
class PopupTransition {
public:
    void animate(int milliseconds) { milliseconds_ = milliseconds; }
    int milliseconds() const { return milliseconds_; }

private:
    int milliseconds_ = 0;
};

}
