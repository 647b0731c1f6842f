/*
 * Converts between Qt's screen coordinates and the core's, so that JotPlacement can do the
 * geometry. One direction turns a corner or a custom fraction into the panel's top left and its
 * slide; the other turns a dragged panel back into a fraction. Both use the same fixed panel size
 * and take the visible frame from the caller.
 */
#include "app/shell/JotFrame.h"

#include "core/notes/JotPlacement.h"
#include "platform/windows/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace morvel {

namespace {

constexpr Size panelSize{JotFrame::width, JotFrame::height};

QPoint rounded(QPointF point)
{
    // Rounds to the nearest pixel with halves away from zero, so 10.5 gives 11 and -10.5 gives
    // -11; a plain cast would cut towards zero.
    return {static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y()))};
}

}

JotFrame::Placement JotFrame::placement(JotCorner corner, QPointF customFraction, const QRect& visibleFrame,
                                        const ScreenSpace& space)
{
    const Rect frame = space.toCore(QRectF(visibleFrame));
    const Point origin =
        JotPlacement::origin(corner, panelSize, frame, margin, Point{customFraction.x(), customFraction.y()});
    // A named corner has a fixed slide, but a custom place needs its actual origin and the frame
    // to work one out.
    const double slide = corner == JotCorner::custom ? JotPlacement::slideOffset(origin, panelSize, frame)
                                                     : JotPlacement::slideOffset(corner);
    return {rounded(space.toQt(Rect{origin.x, origin.y, panelSize.width, panelSize.height}).topLeft()), slide};
}

QPointF JotFrame::draggedFraction(QPoint topLeft, const QRect& visibleFrame, const ScreenSpace& space)
{
    // The rectangle is converted with its full size, not just its corner, as placement() does on
    // the way back.
    const Rect panel = space.toCore(QRectF(QPointF(topLeft), QSizeF(width, height)));
    const Point fraction = JotPlacement::fraction({panel.x, panel.y}, panelSize, space.toCore(QRectF(visibleFrame)));
    return {fraction.x, fraction.y};
}

QRect JotFrame::visibleFrameOf(const QScreen* screen)
{
    return screen ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
}

QScreen* JotFrame::screenOr(QScreen* preferred)
{
    if (preferred)
        return preferred;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

}
