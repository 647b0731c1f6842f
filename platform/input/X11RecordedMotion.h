#pragma once

#include <memory>

typedef struct _XDisplay Display;

namespace morvel {

// The pointer's motion as the X server processes it, through the RECORD extension: every device's
// moves, absolute ones, XTest's and a program's warps alike (a warp raises no raw motion). Only
// motion is recorded, never keys. Needs two connections of its own: one that asks, and one the
// server sends the recorded events over.
class X11RecordedMotion {
public:
    // Nothing when the server has no RECORD.
    static std::unique_ptr<X11RecordedMotion> start();
    ~X11RecordedMotion();
    X11RecordedMotion(const X11RecordedMotion&) = delete;
    X11RecordedMotion& operator=(const X11RecordedMotion&) = delete;

    // The socket the recorded events come over.
    int socket() const;
    // Reads what has come without waiting: whether the pointer moved.
    bool takeMoves();

private:
    X11RecordedMotion(Display* control, Display* data, unsigned long context);

    Display* control_;
    Display* data_;
    unsigned long context_;
    bool moved_ = false;
};

}
