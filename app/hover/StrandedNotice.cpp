/*
 * Slides a small notice down from the top edge of a screen and takes it away again after an answer
 * or a timeout. The window is built on first use, then hidden and shown again. Each showing and
 * each dismissal raises a generation number, by which a delayed hide tells whether it is still
 * wanted. The screen's id is noted when the notice appears, and the answer uses that id rather
 * than looking for the screen again.
 */
#include "app/hover/StrandedNotice.h"

#include "app/shell/tray/StatusBarController.h"
#include "platform/session/X11Session.h"
#include "platform/windows/WindowSystem.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

// The curve is symmetric: slow at both ends and exactly half way at half time.
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

}

StrandedNotice::StrandedNotice(StrandedNoticeServices services, QObject* parent)
    : QObject(parent)
    , s_(std::move(services))
{
}

StrandedNotice::~StrandedNotice() { s_.scheduler.cancel(timeout_); }

bool StrandedNotice::isUp() const { return window_ && window_->isVisible(); }

bool StrandedNotice::build()
{
    if (window_)
        return true;
    // Held locally until the view has loaded, so a failed load leaves no window behind and the
    // next showing tries again.
    auto window = std::make_unique<QQuickWindow>();
    // Unmanaged and never focused: above everything, on every desktop, and the program in front
    // keeps the keyboard. It may hang above the screen's top while it slides in.
    window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                     | Qt::WindowDoesNotAcceptFocus);
    window->setProperty("_q_showWithoutActivating", true);
    window->setTitle(QStringLiteral("Morvel hover screens"));
    const bool compositing = X11Session::hasCompositor();
    window->setColor(compositing ? QColor(Qt::transparent) : QColor(Qt::black));
    QQmlComponent component(&s_.engine(), QUrl(QStringLiteral("qrc:/morvel/hover/StrandedNoticeView.qml")));
    auto* view = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("notice"), QVariant::fromValue<QObject*>(this)}}));
    if (!view) {
        qWarning("Morvel: the stranded-screen notice did not load: %s", qPrintable(component.errorString()));
        return false;
    }
    // The first parent owns the view and deletes it with the window; the second puts it into the
    // scene, without which it would not be drawn.
    view->setParent(window.get());
    view->setParentItem(window->contentItem());
    window_ = std::move(window);
    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(easeInEaseOut());
    return true;
}

void StrandedNotice::showStranded()
{
    const QScreen* screen = StatusBarController::targetScreen(s_.pointer ? s_.pointer() : QPoint());
    if (!screen || !build())
        return;
    // Makes a hide still waiting from an earlier dismissal out of date.
    ++generation_;
    // The screen is kept by its id and frame: it may be unplugged before the user answers.
    screenFrame_ = screen->geometry();
    screenId_ = s_.screenId ? s_.screenId(*screen) : QString();
    topInset_ = std::max<double>(screen->availableGeometry().top() - screenFrame_.top(), statusBarThickness);
    // Sent before the height is read below, so that the view's bindings have taken in the new
    // screen's values.
    emit changed();

    auto* view = window_->contentItem()->childItems().value(0);
    const int height = view ? static_cast<int>(std::ceil(view->implicitHeight())) : 120;
    if (view)
        view->setSize(QSizeF(width, height));
    // QRect's centre falls one short on even widths: a 1920 px screen at 0 gives 959, and adding 1
    // gives the true middle, 960.
    resting_ = QRect(screenFrame_.center().x() + 1 - static_cast<int>(width / 2), screenFrame_.top(),
                     static_cast<int>(width), height);
    // Without compositing the corners are cut by a mask. Its shape starts 18 px above the window,
    // so the upper rounded corners fall outside and only the lower two show.
    if (!X11Session::hasCompositor())
        window_->setMask(WindowSystem::roundedShape(QRectF(0, -18, width, height + 18), 18));
    // Placed above its resting position and fully transparent before it is shown, so that it does
    // not flash at its final place.
    window_->setGeometry(resting_.translated(0, -static_cast<int>(slide)));
    window_->setOpacity(0);
    window_->show();
    window_->raise();
    animate(resting_, 1, showDuration);

    // A notice shown again gets the full time, not what was left of the last one.
    s_.scheduler.cancel(timeout_);
    timeout_ = s_.scheduler.schedule(timeout, [this] {
        timeout_ = 0;
        dismiss();
    });
}

void StrandedNotice::dismiss()
{
    s_.scheduler.cancel(timeout_);
    timeout_ = 0;
    if (!isUp())
        return;
    // If showing made this 1, dismissing makes it 2. A new notice before the delay ends makes it
    // 3, and the hide that remembers 2 does nothing.
    const quint64 generation = ++generation_;
    animate(window_->geometry().translated(0, -static_cast<int>(slide)), 0, hideDuration);
    // Ordered out after the fade, unless a new notice was shown meanwhile (that one stays up).
    s_.scheduler.schedule(orderOutDelay, [this, generation] {
        if (generation == generation_ && window_)
            window_->hide();
    });
}

void StrandedNotice::animate(QRect to, double opacity, double seconds)
{
    animation_->stop();
    // Without this, listeners of earlier runs would go on pulling the window towards their old
    // targets.
    animation_->disconnect(this);
    // Starting from where the window is now lets a new run take over half way through another
    // without a jump.
    const QRect from = window_->geometry();
    const double fromOpacity = window_->opacity();
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(static_cast<int>(seconds * 1000));
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this, from, to, fromOpacity, opacity](const QVariant& v) {
                // Already eased by the curve. At 0.5, a move from y -20 to 0 stands at -10.
                const double t = v.toDouble();
                window_->setPosition(from.x() + qRound((to.x() - from.x()) * t),
                                     from.y() + qRound((to.y() - from.y()) * t));
                window_->setOpacity(fromOpacity + (opacity - fromOpacity) * t);
            });
    animation_->start();
}

void StrandedNotice::useThis()
{
    // With an empty id no screen is chosen, but the notice still goes away.
    if (s_.useScreen && !screenId_.isEmpty())
        s_.useScreen(screenId_);
    dismiss();
}

void StrandedNotice::useEvery()
{
    if (s_.useEvery)
        s_.useEvery();
    dismiss();
}

void StrandedNotice::notNow() { dismiss(); }

}
