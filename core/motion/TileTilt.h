#pragma once

namespace morvel {

// Alternating tilt of board tiles: the last tile of a row tilts -angle, the signs alternate back.
struct TileTilt {
    static constexpr double angle = 1.2;

    static double degrees(int position, int of)
    {
        const bool positive = of >= 1 && position >= 0 && position < of && (of - position) % 2 == 0;
        return positive ? angle : -angle;
    }
};

}
