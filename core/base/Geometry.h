/*
 * Plain value types for positions and extents, compared by exact doubles, with a rectangle's edges
 * and centre computed from its origin and size on demand.
 */
#pragma once

namespace morvel {

// Plain geometry in points. Which way y grows is the caller's coordinate space.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    // Nothing normalises a negative width; maxX is then below minX.
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }

    bool operator==(const Rect&) const = default;
};

}
