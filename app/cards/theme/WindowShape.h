#pragma once
#include <QPointF>
#include <QQuickItem>
#include <QRegion>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace morvel {

// Where no compositor blends a window's see-through parts (they show black), shapes the window it
// is in to its own rectangle with rounded corners plus a polygon beside it (a tip's arrow, in this
// item's coordinates): outside that shape the window is neither drawn nor clicked (X11 SHAPE).
// `cuts` says so, for drawings that then keep their edges opaque.
class WindowShape : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(QVariantList polygon READ polygon WRITE setPolygon NOTIFY shapeChanged)
    Q_PROPERTY(bool cuts READ cuts CONSTANT)
public:
    explicit WindowShape(QQuickItem* parent = nullptr);

    double radius() const { return radius_; }
    void setRadius(double radius);
    QVariantList polygon() const { return polygon_; }
    void setPolygon(const QVariantList& points);
    bool cuts() const { return cuts_; }

    // The shape in window coordinates: the pixels whose centres lie inside it.
    QRegion region() const;

signals:
    void shapeChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void apply();

    const bool cuts_;
    double radius_ = 0;
    QVariantList polygon_;
};

}
