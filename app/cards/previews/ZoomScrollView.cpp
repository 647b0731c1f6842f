/*
 * Loads a picture in the background and shows it with zooming and panning. Two values place it:
 * the magnification, in view points per picture point, and the origin, the picture point at the
 * view's top left corner. Buttons and double clicks go through zoom, which can animate in
 * scheduled steps; a pinch sets the magnification directly, and drags and the wheel move only the
 * origin. Each new origin passes through constrained, and updateState tells the controls what to
 * show.
 */
#include "app/cards/previews/ZoomScrollView.h"

#include "app/cards/faces/CardPictures.h"
#include "app/cards/faces/CardServices.h"
#include "core/base/Geometry.h"
#include "core/library/PictureZoom.h"

#include <QCursor>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QUrl>

namespace morvel {

namespace {
constexpr const char* kPrefix = "image://morvel/";
// At 1/60 a step, an animation of 0.2 takes about 12 steps.
constexpr double kAnimation = 0.2;
constexpr double kFrame = 1.0 / 60;
}

ZoomScrollView::ZoomScrollView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(false);
    setAntialiasing(true);
}

void ZoomScrollView::componentComplete()
{
    // The base class goes first, as it marks the item complete, which setSource tests before
    // loading.
    QQuickPaintedItem::componentComplete();
    if (CardServices* services = CardServices::of(this))
        scheduler_ = &services->scheduler();
    load();
}

void ZoomScrollView::setSource(const QString& source)
{
    if (source == source_)
        return;
    source_ = source;
    emit sourceChanged();
    // A source set earlier waits for componentComplete, which loads it once.
    if (isComponentComplete())
        load();
}

void ZoomScrollView::load()
{
    // An unfinished load is disconnected before it is dropped, so its late result cannot replace
    // the picture of a newer source.
    if (watcher_) {
        watcher_->disconnect(this);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    CardServices* services = CardServices::of(this);
    if (!services || !source_.startsWith(QLatin1String(kPrefix)))
        return;
    // The id is percent-encoded in the source and must be decoded before the lookup.
    const QString id = QUrl::fromPercentEncoding(source_.mid(static_cast<qsizetype>(strlen(kPrefix))).toUtf8());
    watcher_ = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher_, &QFutureWatcherBase::finished, this, [this] {
        auto* watcher = watcher_;
        // Cleared first, so that a later load does not touch a watcher that is about to be
        // deleted.
        watcher_ = nullptr;
        // A cancelled future finishes without a result, and reading one then would be invalid. The
        // result itself may also hold no picture.
        if (watcher->future().resultCount() > 0)
            if (const auto image = watcher->future().result())
                show(*image);
        watcher->deleteLater();
    });
    watcher_->setFuture(services->pictures().load(id));
}

void ZoomScrollView::show(const QImage& picture)
{
    picture_ = picture;
    // A new picture starts fitted, whatever the zoom of the one before.
    followsFit_ = true;
    refit();
    update();
}

void ZoomScrollView::refit()
{
    // Runs on every geometry change, also before there is a picture or a size, when no fit can be
    // worked out.
    if (picture_.isNull() || picture_.width() <= 0 || picture_.height() <= 0 || width() <= 0 || height() <= 0)
        return;
    fit_ = PictureZoom::fit(Size{double(picture_.width()), double(picture_.height())}, Size{width(), height()});
    // While the view follows the fit, a resize rescales the picture; otherwise the user's zoom
    // stays, within the limits the new fit allows.
    if (followsFit_ && std::abs(magnification_ - fit_) > 0.0001)
        magnification_ = fit_;
    magnification_ = PictureZoom::clamped(magnification_, fit_);
    // Comes after the magnification is settled, because the limits of the origin depend on it.
    origin_ = constrained(origin_);
    updateState(magnification_);
    update();
}

void ZoomScrollView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    refit();
}

QPointF ZoomScrollView::constrained(QPointF origin) const
{
    // The visible part in picture points; a picture smaller than the view is centred.
    const double visibleW = width() / magnification_;
    const double visibleH = height() / magnification_;
    const double w = picture_.width(), h = picture_.height();
    // A view 400 wide at magnification 2 shows 200 picture points. A picture 100 wide gets x =
    // -50, an equal margin on both sides; one 500 wide keeps x between 0 and 300.
    const double x = w < visibleW ? (w - visibleW) / 2 : std::clamp(origin.x(), 0.0, w - visibleW);
    const double y = h < visibleH ? (h - visibleH) / 2 : std::clamp(origin.y(), 0.0, h - visibleH);
    return {x, y};
}

void ZoomScrollView::setMagnification(double m, QPointF anchorView)
{
    // The picture point under the anchor stays under it.
    const QPointF anchorPicture = origin_ + anchorView / magnification_;
    // The anchor's picture point had to be taken with the old magnification. With origin 0 and the
    // anchor at 100, going from 1 to 2 gives origin 100 - 50 = 50. Near an edge the limits win and
    // the point may shift.
    magnification_ = m;
    origin_ = constrained(anchorPicture - anchorView / magnification_);
    update();
}

void ZoomScrollView::updateState(double shownMagnification)
{
    const QString label = QString::fromStdString(PictureZoom::label(shownMagnification, fit_));
    const bool fitted = PictureZoom::isFitted(shownMagnification, fit_);
    // Animation steps and resizes often change neither value, and then no signal is sent.
    if (label == label_ && fitted == fitted_)
        return;
    label_ = label;
    fitted_ = fitted;
    emit zoomChanged();
}

void ZoomScrollView::zoom(double target, std::optional<QPointF> at, bool animated)
{
    if (picture_.isNull())
        return;
    const double m = PictureZoom::clamped(target, fit_);
    // Ending within 1% of the fit counts as fitted, so the picture follows later resizes again.
    followsFit_ = m <= fit_ * 1.01;
    const QPointF anchor = at.value_or(QPointF(width() / 2, height() / 2));
    updateState(m);  // the controls show the target at once
    // Without a scheduler the zoom jumps straight to its target.
    if (!animated || !scheduler_) {
        setMagnification(m, anchor);
        return;
    }
    // Stops a running animation so that two do not pull at the magnification; the new one starts
    // from where the old one had got to.
    scheduler_->cancel(step_);
    animationFrom_ = magnification_;
    animationTo_ = m;
    animationAnchor_ = anchor;
    animationStart_ = scheduler_->clock().now();
    auto stepOnce = std::make_shared<std::function<void()>>();
    *stepOnce = [this, stepOnce] {
        // Progress comes from the clock and not from a count of steps, so a late step catches up
        // instead of making the animation longer.
        const double t = std::clamp((scheduler_->clock().now() - animationStart_) / kAnimation, 0.0, 1.0);
        // Slow at both ends: t = 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
        const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        setMagnification(animationFrom_ + (animationTo_ - animationFrom_) * eased, animationAnchor_);
        step_ = t < 1 ? scheduler_->schedule(kFrame, *stepOnce) : 0;
        if (t >= 1)
            updateState(magnification_);
    };
    step_ = scheduler_->schedule(0, *stepOnce);
}

void ZoomScrollView::zoomIn() { zoom(PictureZoom::zoomedIn(magnification_, fit_)); }
void ZoomScrollView::zoomOut() { zoom(PictureZoom::zoomedOut(magnification_, fit_)); }
void ZoomScrollView::fitWhole() { zoom(fit_); }

void ZoomScrollView::pan(QPointF delta, QPointF from)
{
    // Subtracted because dragging right must uncover what lies to the left. The view distance is
    // divided by the magnification to get picture points.
    origin_ = constrained(from - delta / magnification_);
    update();
}

void ZoomScrollView::mousePressEvent(QMouseEvent* event)
{
    dragStart_ = event->scenePosition();
    originAtStart_ = origin_;
    event->accept();
}

void ZoomScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragStart_ || PictureZoom::isFitted(magnification_, fit_))
        return;
    setCursor(Qt::ClosedHandCursor);
    // The whole distance since the press is applied to the origin at the press, so a drag past an
    // edge and back lines up with the pointer again.
    pan(event->scenePosition() - *dragStart_, originAtStart_);
}

void ZoomScrollView::mouseReleaseEvent(QMouseEvent*)
{
    dragStart_.reset();
    setCursor(Qt::ArrowCursor);
}

void ZoomScrollView::mouseDoubleClickEvent(QMouseEvent* event)
{
    zoom(PictureZoom::afterDoubleClick(magnification_, fit_), event->position());
    event->accept();
}

void ZoomScrollView::wheelEvent(QWheelEvent* event)
{
    if (PictureZoom::isFitted(magnification_, fit_)) {
        event->ignore();  // the inspector scrolls instead
        return;
    }
    const QPoint pixels = event->pixelDelta();
    // Touchpads report pixels, used as they are; a wheel notch reports 120, which becomes 40 view
    // points.
    const QPointF delta = !pixels.isNull() ? QPointF(pixels) : QPointF(event->angleDelta()) / 120.0 * 40.0;
    origin_ = constrained(origin_ - delta / magnification_);
    update();
    event->accept();
}

bool ZoomScrollView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a relative change: 0.1 at magnification 2 asks for 2.2, before
            // the limits apply.
            const double m = PictureZoom::clamped(magnification_ * (1 + gesture->value()), fit_);
            setMagnification(m, gesture->position());
            updateState(m);
            return true;
        }
        if (gesture->gestureType() == Qt::EndNativeGesture) {
            // Whether to follow the fit is settled when the fingers lift, not during the pinch.
            followsFit_ = magnification_ <= fit_ * 1.01;
            updateState(magnification_);
            return true;
        }
    }
    return QQuickPaintedItem::event(event);
}

void ZoomScrollView::paint(QPainter* painter)
{
    if (picture_.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole picture is placed in view coordinates and the view shows its part: origin x 50 at
    // magnification 2 puts the left edge at -100.
    const QRectF target(-origin_.x() * magnification_, -origin_.y() * magnification_, picture_.width() * magnification_,
                        picture_.height() * magnification_);
    painter->drawImage(target, picture_);
}

}
