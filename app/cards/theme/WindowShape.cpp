/*
 * Gives the window around an item a mask made of the item's rounded rectangle and an optional
 * polygon, where the platform is xcb and no compositor runs. Property changes, geometry changes
 * and a change of window all lead to apply(), which builds the whole region anew each time.
 */
#include "app/cards/theme/WindowShape.h"

#include "platform/session/X11Session.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace morvel {

WindowShape::WindowShape(QQuickItem* parent)
    : QQuickItem(parent)
    , cuts_(QGuiApplication::platformName() == QLatin1String("xcb") && !X11Session::hasCompositor())
{
    connect(this, &WindowShape::shapeChanged, this, &WindowShape::apply);
}

void WindowShape::setRadius(double radius)
{
    if (radius == radius_)
        return;
    radius_ = radius;
    emit shapeChanged();
}

void WindowShape::setPolygon(const QVariantList& points)
{
    if (points == polygon_)
        return;
    polygon_ = points;
    emit shapeChanged();
}

QRegion WindowShape::region() const
{
    QRegion region = WindowSystem::roundedShape(QRectF(mapToScene(QPointF(0, 0)), size()), radius_);
    // Fewer than three points enclose no area, so the rounded rectangle then stands alone.
    if (polygon_.size() >= 3) {
        QPolygonF points;
        for (const QVariant& point : polygon_)
            points << mapToScene(point.toPointF());
        region += QRegion(points.toPolygon());
    }
    return region;
}

void WindowShape::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    apply();
}

void WindowShape::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        apply();
}

void WindowShape::apply()
{
    // An item without a window or without area sets no mask, so one set earlier stays in place.
    if (QQuickWindow* shaped = window(); cuts_ && shaped && width() > 0 && height() > 0)
        shaped->setMask(region());
}

}
