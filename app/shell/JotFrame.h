#pragma once
#include "core/notes/JotCorner.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

class QScreen;

namespace morvel {

class ScreenSpace;

// Where the panels of the jot family (the jot panel, the sequential paste panel) go on a screen, in
// Qt's coordinates, by the jot corner settings; and the custom place a drag stands for.
struct JotFrame {
    static constexpr int width = 271;
    static constexpr int height = 93;
    static constexpr double margin = 10;

    // Where the panel goes on a visible frame, and where its content slides from.
    struct Placement {
        QPoint topLeft;
        double slideFrom = 0;
        bool operator==(const Placement&) const = default;
    };
    static Placement placement(JotCorner corner, QPointF customFraction, const QRect& visibleFrame,
                               const ScreenSpace& space);
    // The custom fraction a panel dragged to `topLeft` stands for.
    static QPointF draggedFraction(QPoint topLeft, const QRect& visibleFrame, const ScreenSpace& space);
    // The screen's free area; with no screen at all, 1440 × 900 at the origin.
    static QRect visibleFrameOf(const QScreen* screen);
    // The given screen, else the primary one, else the first there is (nullptr with none).
    static QScreen* screenOr(QScreen* preferred);
};

}
