#pragma once
#include <QColor>

namespace morvel {

// The desktop's named colours of a light or dark scheme, with the values the views were drawn
// for: label levels, control and window backgrounds, the thin material (the window colour at
// 0.6, as nothing behind our windows is blurred) and the system accent and signal colours.
struct SchemeColours {
    QColor label;            // primary
    QColor secondaryLabel;   // secondary
    QColor tertiaryLabel;    // tertiary
    QColor quaternaryLabel;  // quaternary
    QColor controlBackground;
    QColor window;
    QColor material;
    QColor accent;
    QColor orange;
    QColor red;
    QColor green;
    QColor blue;
    QColor yellow;

    static const SchemeColours& of(bool dark);
};

}
