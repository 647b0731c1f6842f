#pragma once

namespace morvel {

// How far the mascot's pupil leans towards the pointer. Coordinates are the screen's, y down.
struct PointerGlance {
    struct Offset {
        double x = 0;
        double y = 0;
        bool operator==(const Offset&) const = default;
    };
    // The full lean (reach) from this distance on; nearer, in proportion.
    static constexpr double fullLeanDistance = 300;

    static Offset offset(double eyeX, double eyeY, double pointerX, double pointerY, double reach);
};

}
