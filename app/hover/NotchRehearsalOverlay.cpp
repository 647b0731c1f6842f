/*
 * Shows the rehearsal's QML view in a window of its own and fades it in and out. The first show
 * builds the window; each show then places it, shapes it and starts the fade, while hide fades it
 * out and leaves the actual hiding to a scheduled task. Both share orderOut_, the token of that
 * task, so that a new show can call it off. Without compositing the window is also masked to the
 * zone and its feedback, and the mask follows the model's signals.
 */
#include "app/hover/NotchRehearsalOverlay.h"

#include "app/hover/HoverRehearsalModel.h"
#include "platform/windows/WindowSystem.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace morvel {

namespace {

// The feedback under the zone, by state: its width and height.
QSizeF feedbackSize(const QString& state)
{
    if (state == QLatin1String("wouldOpen"))
        return {290, 118};
    if (state == QLatin1String("countingDown"))
        return {150, 30};
    if (state == QLatin1String("passedThrough"))
        return {220, 30};
    return {170, 30};
}

}

NotchRehearsalOverlay::NotchRehearsalOverlay(HoverRehearsalModel& model, Scheduler& scheduler, QQmlEngine& engine,
                                             bool compositing)
    : model_(model)
    , scheduler_(scheduler)
    , engine_(engine)
    , compositing_(compositing)
{
}

NotchRehearsalOverlay::~NotchRehearsalOverlay()
{
    // The scheduled task uses this object and its window, so it is cancelled first. The fade works
    // on the window and therefore goes before it.
    scheduler_.cancel(orderOut_);
    fade_.reset();
    window_.reset();
}

bool NotchRehearsalOverlay::isUp() const { return window_ && window_->isVisible(); }

bool NotchRehearsalOverlay::build()
{
    if (window_)
        return true;
    // Kept local until the view has loaded: after a failure window_ stays empty, the other methods
    // do nothing, and the next show tries again.
    auto window = std::make_unique<QQuickWindow>();
    // Unmanaged (above the top panel, on every desktop), never focused, and clicks go through.
    window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                     | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    window->setProperty("_q_showWithoutActivating", true);
    window->setTitle(QStringLiteral("Morvel hover rehearsal"));
    // Without a compositing manager the zone is drawn over white, and the shape cuts out the rest.
    window->setColor(compositing_ ? QColor(Qt::transparent) : QColor(Qt::white));
    window->resize(width, height);
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/morvel/hover/NotchRehearsalView.qml")));
    auto* view = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("rehearsal"), QVariant::fromValue<QObject*>(&model_)}}));
    if (!view) {
        qWarning("Morvel: the hover rehearsal did not load: %s", qPrintable(component.errorString()));
        return false;
    }
    // Two parents for two purposes: the QObject parent deletes the view with the window, the
    // parent item puts it into the window's scene.
    view->setParent(window.get());
    view->setParentItem(window->contentItem());
    view->setSize(QSizeF(width, height));
    window_ = std::move(window);
    fade_ = std::make_unique<WindowFade>(*window_);
    // Connected once, as build gets this far only for the window it keeps. With compositing no
    // mask is needed, so the signals are left alone.
    if (!compositing_) {
        connect(&model_, &HoverRehearsalModel::stateChanged, this, &NotchRehearsalOverlay::reshape);
        connect(&model_, &HoverRehearsalModel::geometryChanged, this, &NotchRehearsalOverlay::reshape);
    }
    return true;
}

QRegion NotchRehearsalOverlay::shape() const
{
    const double zoneWidth = model_.zoneWidth();
    // Centred in the window: a zone 300 wide starts at (820 - 300) / 2 = 260.
    const QRectF zone((width - zoneWidth) / 2, 0, zoneWidth, model_.zoneHeight());
    const QSizeF size = feedbackSize(model_.stateName());
    const QRectF feedback((width - size.width()) / 2, model_.feedbackTop(), size.width(), size.height());
    // The plain rectangle, 8 shorter than the zone, squares the top corners again, so only the
    // bottom ones stay round. The feedback's radius is half its height up to 16: 15 for a height
    // of 30, but 16 for 118.
    return WindowSystem::roundedShape(zone, 8) | QRegion(zone.toAlignedRect().adjusted(0, 0, 0, -8))
           | WindowSystem::roundedShape(feedback, std::min(size.height() / 2, 16.0));
}

void NotchRehearsalOverlay::reshape()
{
    if (!window_ || compositing_)
        return;
    // Every poll while counting down changes the state, seldom the shape.
    QRegion now = shape();
    if (now == shaped_)
        return;
    shaped_ = now;
    window_->setMask(shaped_);
}

void NotchRehearsalOverlay::show()
{
    if (!build())
        return;
    scheduler_.cancel(orderOut_);
    orderOut_ = 0;
    reposition();
    // Model changes before the window was built reached no mask, so it is brought up to date here.
    reshape();
    // Set before the window is shown, so that it does not appear at full strength ahead of the
    // fade.
    window_->setOpacity(0);
    window_->show();
    window_->raise();
    fade_->to(1, showDuration);
}

void NotchRehearsalOverlay::hide()
{
    // Past this point there is a fade_ too, since build makes it together with the window.
    if (!isUp())
        return;
    fade_->to(0, hideDuration);
    // A show within the fade cancels this, so the panel it brought back stays.
    scheduler_.cancel(orderOut_);
    // As long as the fade itself, so the window goes when nothing of it is left to see.
    orderOut_ = scheduler_.schedule(hideDuration, [this] {
        orderOut_ = 0;
        window_->hide();
    });
}

void NotchRehearsalOverlay::reposition()
{
    if (!window_)
        return;
    const QRect screen = model_.geometry().screen;
    // On a screen 1920 wide starting at x 0 this gives 960 - 410 = 550, flush with the screen's
    // top.
    window_->setPosition(screen.x() + screen.width() / 2 - width / 2, screen.y());
}

}
