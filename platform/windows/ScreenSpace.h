#pragma once
#include "core/base/Geometry.h"

#include <QPointF>
#include <QRectF>

namespace morvel {

// The one converter between Qt's global coordinates (y grows downward from the top of the virtual
// desktop) and the core's screen space (y grows upward; 0 is the primary screen's bottom edge and
// a screen's top edge is its maxY). x is the same in both. Rectangles keep their size and edges
// exactly: Qt's integer rectangles enter as QRectF, whose right edge is x + width.
class ScreenSpace {
public:
    // primaryBottom: Qt's y of the primary screen's bottom edge (its geometry's y + height).
    explicit ScreenSpace(double primaryBottom) : primaryBottom_(primaryBottom) {}
    // From the primary screen of the running application (0 without one).
    static ScreenSpace current();

    Point toCore(QPointF point) const { return {point.x(), primaryBottom_ - point.y()}; }
    QPointF toQt(Point point) const { return {point.x, primaryBottom_ - point.y}; }
    Rect toCore(const QRectF& rect) const
    {
        return {rect.x(), primaryBottom_ - (rect.y() + rect.height()), rect.width(), rect.height()};
    }
    QRectF toQt(const Rect& rect) const
    {
        return {rect.x, primaryBottom_ - (rect.y + rect.height), rect.width, rect.height};
    }

private:
    double primaryBottom_ = 0;
};

}
