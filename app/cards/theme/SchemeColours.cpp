/*
 * Builds the light and the dark colour set once each and hands out references to them.
 */
#include "app/cards/theme/SchemeColours.h"

namespace morvel {

namespace {
QColor rgb(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(r, g, b, a); }

SchemeColours make(bool dark)
{
    const double ink = dark ? 1.0 : 0.0;
    const double windowGrey = dark ? 0.196 : 0.925;
    // The values are positional and must follow the order of the struct's fields; as each is a
    // QColor, two swapped lines would still compile.
    return SchemeColours{
        rgb(ink, ink, ink, 0.85),
        rgb(ink, ink, ink, dark ? 0.55 : 0.5),
        rgb(ink, ink, ink, dark ? 0.25 : 0.26),
        rgb(ink, ink, ink, 0.1),
        dark ? rgb(0.118, 0.118, 0.118) : rgb(1, 1, 1),
        rgb(windowGrey, windowGrey, windowGrey),
        rgb(windowGrey, windowGrey, windowGrey, 0.6),
        rgb(0, 0.478, 1),
        rgb(1, 0.584, 0),
        rgb(1, 0.231, 0.188),
        rgb(0.204, 0.78, 0.349),
        rgb(0, 0.478, 1),
        rgb(1, 0.8, 0),
    };
}
}

const SchemeColours& SchemeColours::of(bool dark)
{
    // Static, so the returned references stay valid between calls.
    static const SchemeColours light = make(false);
    static const SchemeColours darkScheme = make(true);
    return dark ? darkScheme : light;
}

}
