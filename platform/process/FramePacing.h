#pragma once

namespace morvel {

// How soon the windows draw a change.
struct FramePacing {
    // The X platform delivers a window's update request 5 ms after it is asked for, and Qt Quick
    // asks for one at every change outside an animation: a scroll or a keystroke waited 5 ms
    // before its frame was even prepared. Frames come on the next turn of the event loop instead,
    // still paced by the render thread's swap. Call before the application object is made; a
    // value the environment sets (QT_QPA_UPDATE_IDLE_TIME) stands.
    static void drawChangesPromptly();
};

}
