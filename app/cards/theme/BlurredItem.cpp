/*
 * Draws a blurred copy of another item. A change leads to refresh(), which starts a grab; the
 * grabbed picture is blurred on a worker thread and comes back to blurred(), which asks for a
 * repaint. One grab or blur is under way at a time, and changes meanwhile set stale_, which leads
 * to a single further round at the end. updatePaintNode() turns the latest picture into a texture
 * and also has the source's layer rendered, so that it reports its next change.
 */
#include "app/cards/theme/BlurredItem.h"

#include "app/cards/theme/ImageBlur.h"

#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace morvel {

BlurredItem::BlurredItem(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(&blur_, &QFutureWatcher<QImage>::finished, this, [this] {
        blurring_ = false;
        blurred(blur_.result(), blurArea_);
    });
}

void BlurredItem::setSource(QQuickItem* source)
{
    if (source == source_)
        return;
    source_ = source;
    emit sourceChanged();
    refresh();
}

void BlurredItem::setRadius(double radius)
{
    if (radius == radius_)
        return;
    radius_ = radius;
    emit radiusChanged();
    refresh();
}

void BlurredItem::componentComplete()
{
    QQuickItem::componentComplete();
    refresh();
}

void BlurredItem::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) {
        // grabToImage needs a shown window.
        disconnect(shown_);
        if (data.window)
            shown_ = connect(data.window, &QWindow::visibleChanged, this, &BlurredItem::refresh);
        refresh();
    }
}

void BlurredItem::geometryChange(const QRectF& now, const QRectF& before)
{
    QQuickItem::geometryChange(now, before);
    if (now.size() != before.size())
        refresh();
}

QQuickItem* BlurredItem::content() const
{
    if (!source_)
        return nullptr;
    // An item without a `sourceItem` property yields an invalid variant and so a null pointer
    // here, and is then grabbed itself.
    auto* layered = source_->property("sourceItem").value<QQuickItem*>();
    return layered ? layered : source_.data();
}

void BlurredItem::refresh()
{
    if (grab_ || blurring_) {
        stale_ = true;
        return;
    }
    grab();
}

void BlurredItem::grab()
{
    QQuickItem* item = content();
    // Returning here leaves nothing pending: componentComplete() and the window's visibleChanged
    // each call refresh() again once their condition holds.
    if (!isComponentComplete() || !item || !window() || !window()->isVisible() || item->width() <= 0
        || item->height() <= 0)
        return;
    const double ratio = window()->effectiveDevicePixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(item->width() * ratio)),
                       static_cast<int>(std::ceil(item->height() * ratio)));
    grab_ = item->grabToImage(pixels);
    if (!grab_)
        return;
    const QSizeF size = item->size();
    connect(grab_.data(), &QQuickItemGrabResult::ready, this, [this, ratio, size] {
        const QImage image = grab_->image();
        grab_.reset();
        // The blur works in pixels, the drawing in points. With radius 7 and ratio 2 the deviation
        // is 14 pixels and the reach 42, so the border is 21 points: an item of 100 by 50 is drawn
        // at (-21, -21), 142 by 92. The size is the one captured with the grab, as the item may
        // have been resized since.
        const double deviation = radius_ * ratio;
        const double border = blurReach(deviation) / ratio;
        blurArea_ = QRectF(-border, -border, size.width() + 2 * border, size.height() + 2 * border);
        blurring_ = true;
        blur_.setFuture(QtConcurrent::run(blurImage, image, deviation));
    });
}

void BlurredItem::blurred(const QImage& image, const QRectF& area)
{
    if (!image.isNull()) {
        image_ = image;
        area_ = area;
        imageChanged_ = true;
        ++blurCount_;
        update();
        if (!ready_) {
            ready_ = true;
            emit readyChanged();
        }
    }
    if (stale_) {
        stale_ = false;
        grab();
    }
}

QSGNode* BlurredItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // The layer tells of every change below it once it has been rendered since the last one.
    if (source_ && source_->isTextureProvider()) {
        QSGTextureProvider* provider = source_->textureProvider();
        if (provider && provider != watched_) {
            watched_ = provider;
            // Runs on the emitting thread, hence the atomic flag; the second connection is queued
            // so that refresh() runs on this item's own thread.
            connect(
                provider, &QSGTextureProvider::textureChanged, this, [this] { layerStale_ = true; },
                Qt::DirectConnection);
            connect(provider, &QSGTextureProvider::textureChanged, this, &BlurredItem::refresh, Qt::QueuedConnection);
            layerStale_ = true;
        }
        // Reading and clearing in one step keeps a change that arrives during the update below: it
        // sets the flag again for the next frame.
        if (provider && layerStale_.exchange(false)) {
            if (auto* layer = qobject_cast<QSGDynamicTexture*>(provider->texture()))
                layer->updateTexture();
            else  // not made yet: next frame
                QMetaObject::invokeMethod(
                    this, [this] { layerStale_ = true, update(); }, Qt::QueuedConnection);
        }
    }

    auto* node = static_cast<QSGImageNode*>(old);
    if (image_.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (imageChanged_ || !node) {
        // The node owns its texture, so deleting it frees the former picture's texture too.
        delete node;
        node = window()->createImageNode();
        node->setTexture(window()->createTextureFromImage(image_));
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        imageChanged_ = false;
    }
    node->setRect(area_);
    return node;
}

}
