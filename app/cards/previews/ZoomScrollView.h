#pragma once
#include "platform/time/Scheduler.h"

#include <QFutureWatcher>
#include <QImage>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace morvel {

// The inspector's picture viewer: the picture fitted at first, zoomed between the fit and six
// times it by double-click, pinch or the zoom methods (animated over 0.2 s), panned by dragging,
// centred while smaller than the view; the wheel scrolls the surrounding inspector while the
// picture is fitted and pans it when zoomed. A resize keeps a fitted picture fitted.
class ZoomScrollView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString label READ label NOTIFY zoomChanged)
    Q_PROPERTY(bool isFitted READ isFitted NOTIFY zoomChanged)
    Q_PROPERTY(double magnification READ magnification NOTIFY zoomChanged)
    Q_PROPERTY(double fitMagnification READ fitMagnification NOTIFY zoomChanged)
public:
    explicit ZoomScrollView(QQuickItem* parent = nullptr);

    QString source() const { return source_; }
    void setSource(const QString& source);
    // The picture itself (tests, and callers holding one already); starts fitted.
    void show(const QImage& picture);

    QString label() const { return label_; }
    bool isFitted() const { return fitted_; }
    double magnification() const { return magnification_; }
    double fitMagnification() const { return fit_; }
    QPointF origin() const { return origin_; }

    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void fitWhole();
    // Zooms to `target` (kept within fit…6 × fit), keeping `at` (view coordinates; the middle when
    // absent) in place; the label shows the target at once.
    void zoom(double target, std::optional<QPointF> at = std::nullopt, bool animated = true);
    // Drags by `delta` view points from the origin at the drag's start.
    void pan(QPointF delta, QPointF from);

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void zoomChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void componentComplete() override;

private:
    void refit();
    void setMagnification(double m, QPointF anchorView);
    QPointF constrained(QPointF origin) const;
    void updateState(double shownMagnification);
    void load();

    QString source_;
    QImage picture_;
    double magnification_ = 1;
    double fit_ = 1;
    bool followsFit_ = true;
    QPointF origin_;  // the picture point at the view's top-left, in picture points
    QString label_ = QStringLiteral("Fit");
    bool fitted_ = true;
    std::optional<QPointF> dragStart_;
    QPointF originAtStart_;
    // The 0.2 s zoom animation, stepped through the scheduler.
    Scheduler* scheduler_ = nullptr;
    Scheduler::Token step_ = 0;
    double animationFrom_ = 1;
    double animationTo_ = 1;
    QPointF animationAnchor_;
    double animationStart_ = 0;
    QFutureWatcher<std::optional<QImage>>* watcher_ = nullptr;
};

}
