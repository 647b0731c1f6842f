#pragma once
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSGTextureProvider>
#include <QtQml/qqmlregistration.h>
#include <atomic>

class QQuickItemGrabResult;

namespace morvel {

// A Gaussian blur of another item, drawn the same by every scene graph backend (the software one
// has no shader effects). Meant as a layer's effect: `layer.effect: BlurredItem { radius: 7 }`
// hides the item and hands its layer in as `source`. The item is grabbed (grabToImage), blurred off
// the main thread and drawn as one texture, three radii larger on every side so the edges fade out.
// Nothing is drawn until the first blur is ready; when the layer reports a change of the content
// (or the size changes), the content is grabbed again and the former blur stays until the new one.
class BlurredItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The layer (its `sourceItem` is grabbed), or the item itself.
    Q_PROPERTY(QQuickItem* source READ source WRITE setSource NOTIFY sourceChanged)
    // The blur's standard deviation in points.
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // A blur of the content is drawn.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
public:
    explicit BlurredItem(QQuickItem* parent = nullptr);

    QQuickItem* source() const { return source_; }
    void setSource(QQuickItem* source);
    double radius() const { return radius_; }
    void setRadius(double radius);
    bool ready() const { return ready_; }
    // How many blurs were made so far (tests).
    int blurCount() const { return blurCount_; }

signals:
    void sourceChanged();
    void radiusChanged();
    void readyChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void componentComplete() override;

private:
    QQuickItem* content() const;
    void refresh();
    void grab();
    void blurred(const QImage& image, const QRectF& area);

    QPointer<QQuickItem> source_;
    double radius_ = 0;
    bool ready_ = false;
    int blurCount_ = 0;
    QSharedPointer<QQuickItemGrabResult> grab_;
    QFutureWatcher<QImage> blur_;
    bool blurring_ = false;  // from the grab's picture to its blur's arrival
    QRectF blurArea_;        // where the blur under way is drawn
    QMetaObject::Connection shown_;
    bool stale_ = false;  // the content changed while a grab or a blur was under way
    QImage image_;
    QRectF area_;  // where image_ is drawn
    bool imageChanged_ = false;
    // Render thread: the layer watched for changes, and whether it must be rendered again so
    // that it reports the next one.
    QPointer<QSGTextureProvider> watched_;
    std::atomic<bool> layerStale_ = false;
};

}
