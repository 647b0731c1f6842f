/*
 * Draws a picture clipped to rounded corners over a backdrop, with the picture fetched through the
 * card services. A new source clears the old picture in `load`, which takes the id out of the
 * address and lets `request` start the decode; the finished handler stores the picture through
 * `setImage` and asks again if the item has grown meanwhile. `paint` then scales the picture to
 * device pixels and keeps that copy for later frames. Nothing is loaded before the component is
 * complete.
 */
#include "app/cards/faces/RoundedPicture.h"

#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/CardServices.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QUrl>
#include <cmath>

namespace morvel {

namespace {
constexpr const char* kPrefix = "image://morvel/";

// Walks clockwise from the top left, though `radii` is ordered top left, top right, bottom left,
// bottom right. Each radius is limited to half the shorter side, so a radius of 16 in a 40 by 20
// item becomes 10 and the arcs do not overlap. A zero radius leaves a square corner.
QPainterPath roundedPath(const QRectF& r, const double radii[4])
{
    auto clampRadius = [&](double v) { return std::clamp(v, 0.0, std::min(r.width(), r.height()) / 2); };
    const double tl = clampRadius(radii[0]), tr = clampRadius(radii[1]), bl = clampRadius(radii[2]),
                 br = clampRadius(radii[3]);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0)
        path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0)
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}
}

RoundedPicture::RoundedPicture(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

RoundedPicture::~RoundedPicture() = default;

void RoundedPicture::setSource(const QString& source)
{
    if (source == source_)
        return;
    source_ = source;
    emit sourceChanged();
    if (isComponentComplete())
        load();
}

void RoundedPicture::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundedPicture::load()
{
    if (watcher_) {
        // Cut off before cancelling, so the old source's result can no longer reach this item or
        // clear the new watcher.
        watcher_->disconnect(this);
        watcher_->cancel();
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    const bool hadState = !image_.isNull() || failed_;
    image_ = QImage();
    tinted_ = QImage();
    failed_ = false;
    requested_.reset();
    if (hadState)
        emit loadedChanged();
    update();
    id_ = source_.startsWith(QLatin1String(kPrefix))
              ? QUrl::fromPercentEncoding(source_.mid(static_cast<qsizetype>(strlen(kPrefix))).toUtf8())
              : QString();
    request();
}

void RoundedPicture::request()
{
    CardServices* services = CardServices::of(this);
    if (id_.isEmpty() || !services)
        return;
    ThumbnailCache::Drawn size;
    if (drawnAtItsSize()) {
        size = drawn();
        if (size.pixels.isEmpty())
            return;
    }
    // Kept even if the decode gives less: `outgrown` compares with what was asked for, so one size
    // is not requested over and over.
    requested_ = size.pixels;
    watcher_ = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher_, &QFutureWatcherBase::finished, this, [this] {
        auto* watcher = watcher_;
        watcher_ = nullptr;
        const auto result = watcher->future().isValid() && watcher->future().resultCount() > 0
                                ? watcher->future().result()
                                : std::nullopt;
        watcher->deleteLater();
        if (result) {
            setImage(*result);
        } else if (image_.isNull()) {
            // Failure is set only while there is no picture; when a larger decode fails, the
            // smaller picture stays.
            failed_ = true;
            emit loadedChanged();
        }
        // Grown while it was decoded (a card widening).
        if (outgrown())
            request();
    });
    watcher_->setFuture(services->pictures().load(id_, size));
}

bool RoundedPicture::drawnAtItsSize() const { return id_.startsWith(QLatin1String("image/")); }

ThumbnailCache::Drawn RoundedPicture::drawn() const
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : qGuiApp->devicePixelRatio();
    // Rounded up, so that the picture does not fall short of a device pixel: 92.5 units at a ratio
    // of 1.5 are 138.75 and ask for 139.
    const auto pixels = [&](double side) { return static_cast<int>(std::ceil(std::max(0.0, side) * ratio)); };
    return {QSize(pixels(width() - 2 * padding_), pixels(height() - 2 * padding_)), fill_};
}

bool RoundedPicture::outgrown() const
{
    if (!drawnAtItsSize() || failed_)
        return false;
    const QSize now = drawn().pixels;
    // No request was made yet, as for an item without a size; its first real size counts as
    // growth. Shrinking does not, as the larger picture still serves.
    if (!requested_)
        return !now.isEmpty();
    return now.width() > requested_->width() || now.height() > requested_->height();
}

void RoundedPicture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A decode under way asks again when it is done.
    if (isComponentComplete() && !watcher_ && outgrown())
        request();
}

void RoundedPicture::setImage(const QImage& image)
{
    image_ = image;
    prepareTint();
    update();
    emit loadedChanged();
}

void RoundedPicture::prepareTint()
{
    tinted_ = QImage();
    // Cleared for untinted pictures too: `paint` compares only sizes, and would draw the old
    // picture if the new one scaled to the same size.
    scaled_ = QImage();
    if (image_.isNull() || !tint_.isValid())
        return;
    tinted_ = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted_);
    // Keeps the picture's alpha and replaces its colours with the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted_.rect(), tint_);
}

void RoundedPicture::setFill(bool fill)
{
    if (fill == fill_)
        return;
    fill_ = fill;
    update();
    emit styleChanged();
}

void RoundedPicture::setBackdrop(const QColor& colour)
{
    if (colour == backdrop_)
        return;
    backdrop_ = colour;
    update();
    emit styleChanged();
}

void RoundedPicture::setTint(const QColor& colour)
{
    if (colour == tint_)
        return;
    tint_ = colour;
    prepareTint();
    update();
    emit styleChanged();
}

void RoundedPicture::setPadding(double padding)
{
    if (padding == padding_)
        return;
    padding_ = padding;
    update();
    emit styleChanged();
}

void RoundedPicture::setRadius(int corner, double radius)
{
    if (radii_[corner] == radius)
        return;
    radii_[corner] = radius;
    update();
    emit styleChanged();
}

void RoundedPicture::paint(QPainter* painter)
{
    const QRectF bounds(0, 0, width(), height());
    if (bounds.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(roundedPath(bounds, radii_));
    if (backdrop_.alpha() > 0)
        painter->fillRect(bounds, backdrop_);
    const QImage& picture = tinted_.isNull() ? image_ : tinted_;
    if (picture.isNull())
        return;
    const QRectF area = bounds.adjusted(padding_, padding_, -padding_, -padding_);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // With no padding, a 200 by 100 picture in a 100 by 100 item becomes 100 by 50 at y = 25 when
    // fitted; when filling it stays 200 by 100 at x = -50 and the clip cuts both sides.
    const QSizeF size =
        QSizeF(picture.size()).scaled(area.size(), fill_ ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                        size.height());
    // Scaled once per drawn size with area averaging; the painter's own scaling aliases.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // At least one pixel each way, since a very flat picture could round to a height of 0 and
    // scale to nothing.
    const QSize pixels = (size * ratio).toSize().expandedTo(QSize(1, 1));
    if (picture.size() == pixels) {
        painter->drawImage(target, picture);
        return;
    }
    if (scaled_.size() != pixels)
        scaled_ = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(target, scaled_);
}

}
