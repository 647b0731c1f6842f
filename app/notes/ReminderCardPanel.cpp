/*
 * Turns the card's presented() and dismissed() into the movement of one window, made when first
 * needed. present(), resize() and goUp() each work out a target frame and opacity and hand them to
 * move(), which runs a single animation from wherever the window is. leaving_ marks a window on
 * its way up, and orderOut_ is the delayed step that hides it, which present() cancels when the
 * card comes back.
 */
#include "app/notes/ReminderCardPanel.h"

#include "app/notes/ReminderCard.h"
#include "app/notes/ReminderPictures.h"
#include "app/shell/Easing.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/WindowLevels.h"
#include "platform/session/X11Session.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>
#include <QSurfaceFormat>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {
// Each edge value is interpolated and rounded on its own: y from -20 to 0 at t = 0.25 gives -15.
QRect between(const QRect& from, const QRect& to, double t)
{
    const auto at = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return {at(from.x(), to.x()), at(from.y(), to.y()), at(from.width(), to.width()), at(from.height(), to.height())};
}
}

ReminderCardPanel::ReminderCardPanel(ReminderCard& card, Scheduler& scheduler, std::function<QScreen*()> targetScreen,
                                     QObject* parent)
    : QObject(parent)
    , card_(card)
    , scheduler_(scheduler)
    , targetScreen_(std::move(targetScreen))
{
    connect(&card_, &ReminderCard::presented, this, &ReminderCardPanel::present);
    connect(&card_, &ReminderCard::dismissed, this, &ReminderCardPanel::goUp);
}

ReminderCardPanel::~ReminderCardPanel()
{
    // The motion writes to window_, which is destroyed before the QObject base deletes its
    // children, so it is stopped while the window still exists.
    scheduler_.cancel(orderOut_);
    if (motion_)
        motion_->stop();
}

// QRect::center() rounds down for an even width, hence the 1: on a screen 1920 wide at x 0 the
// centre is 959, so x is 960 - 220 = 740, with 740 px left on the other side.
QRect ReminderCardPanel::frame(const QRect& screen, int height)
{
    return {screen.center().x() + 1 - width / 2, screen.top(), width, height};
}

int ReminderCardPanel::topInset(const QScreen& screen)
{
    // Both tops are in desktop coordinates, so the difference also holds for a screen lower down:
    // 1107 - 1080 gives 27.
    return std::max(0, screen.availableGeometry().top() - screen.geometry().top());
}

QRegion ReminderCardPanel::shape(int height)
{
    // A rectangle round at every corner, its top corners above the window.
    const QRegion rounded =
        WindowSystem::roundedShape(QRectF(0, -cornerRadius, width, height + cornerRadius), cornerRadius);
    return rounded.intersected(QRect(0, 0, width, height));
}

void ReminderCardPanel::ensureWindow()
{
    if (window_)
        return;
    window_ = std::make_unique<EngineWindow>();
    // Override-redirect: no frame, no focus, above the other windows.
    window_->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
                      | Qt::WindowDoesNotAcceptFocus);
    window_->setProperty("_q_showWithoutActivating", true);
    // Decided once, as the window is kept. Qt takes the surface format when the native window is
    // created, so alpha has to be asked for before the first show.
    if (X11Session::hasCompositor()) {
        QSurfaceFormat format = window_->format();
        format.setAlphaBufferSize(8);
        window_->setFormat(format);
        window_->setColor(Qt::transparent);
    } else {
        // Nothing makes a corner see-through: the window takes the card's outline instead.
        window_->setColor(Qt::black);
        shaped_ = true;
        connect(window_.get(), &QWindow::heightChanged, this, [this](int height) { window_->setMask(shape(height)); });
    }
    WindowSystem::prepareFloatingPanel(*window_);
    WindowLevels::set(*window_, WindowLevels::popUpMenu);
    // Added before the view is loaded, so that its picture addresses can be resolved from the
    // start. The engine owns the provider.
    window_->engine().addImageProvider(
        QLatin1String(ReminderPictures::name),
        new ReminderPictures([card = &card_](const QString& id) { return card->picture(id); }));
    QQmlComponent component(&window_->engine(), QUrl(QStringLiteral("qrc:/morvel/notes/ReminderCardView.qml")));
    content_ = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("card"), QVariant::fromValue<QObject*>(&card_)}}));
    // window_ is set by now, so later calls return early and present() stops at the null content_:
    // the load is not tried again.
    if (!content_) {
        qWarning("Morvel: the reminder card did not load: %s", qPrintable(component.errorString()));
        return;
    }
    // The QObject parent ties the content's lifetime to the window; the parent item is what gets
    // it drawn.
    content_->setParent(window_->contentItem());
    content_->setParentItem(window_->contentItem());
    connect(content_, &QQuickItem::implicitHeightChanged, this, &ReminderCardPanel::resize);
}

int ReminderCardPanel::layOut(const QScreen& screen)
{
    // The inset goes in before the height is read, as it can change the content's height. A height
    // of 183.2 becomes 184, so the last row of pixels is not cut.
    content_->setProperty("topInset", topInset(screen));
    const int height = std::max(static_cast<int>(std::ceil(content_->implicitHeight())), 1);
    content_->setSize(QSizeF(width, height));
    return height;
}

QScreen* ReminderCardPanel::ownScreen() const
{
    if (QScreen* screen = QGuiApplication::screenAt(window_->geometry().center()))
        return screen;
    return window_->screen();
}

void ReminderCardPanel::present()
{
    ensureWindow();
    if (!content_)
        return;
    QScreen* screen = targetScreen_ ? targetScreen_() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect target = frame(screen->geometry(), layOut(*screen));
    scheduler_.cancel(orderOut_);
    orderOut_ = 0;
    if (window_->isVisible() && !leaving_) {
        move(target, 1, resizeMs);
        return;
    }
    if (!window_->isVisible()) {
        // Placed 20 px high and fully transparent before show(), so that the card does not flash
        // at its final place.
        window_->setGeometry(target.translated(0, -slide));
        if (shaped_)
            window_->setMask(shape(target.height()));
        window_->setOpacity(0);
        window_->show();
        WindowLevels::orderFront(*window_);
    }
    // Brought back while it went up: it comes down again from where it is.
    leaving_ = false;
    move(target, 1, comeDownMs);
}

// Ignored while the window is hidden or leaving. A card 120 ms into its 300 ms descent gets a new
// motion of 180 ms, so the descent still ends on time.
void ReminderCardPanel::resize()
{
    if (!window_ || !content_ || !window_->isVisible() || leaving_)
        return;
    QScreen* screen = ownScreen();
    if (!screen)
        screen = targetScreen_ ? targetScreen_() : nullptr;
    if (!screen)
        return;
    const QRect target = frame(screen->geometry(), layOut(*screen));
    // A card still coming down goes on to its new height.
    const int milliseconds = motion_ ? std::max(motion_->duration() - motion_->currentTime(), 1) : resizeMs;
    move(target, 1, milliseconds);
}

void ReminderCardPanel::goUp()
{
    if (!window_ || !window_->isVisible())
        return;
    leaving_ = true;
    move(window_->geometry().translated(0, -slide), 0, goUpMs);
    scheduler_.cancel(orderOut_);
    // The delay of 250 ms outlasts the 200 ms slide, so the fade is over before the window is
    // hidden. If clips are listed again by then, the window stays.
    orderOut_ = scheduler_.schedule(orderOutDelay, [this] {
        orderOut_ = 0;
        if (!card_.ids().empty())
            return;
        if (motion_)
            motion_->stop();
        leaving_ = false;
        window_->hide();
    });
}

void ReminderCardPanel::move(const QRect& to, double opacity, int milliseconds)
{
    // Two motions would both set the geometry, so the old one is stopped and the new one starts
    // from the place and opacity reached.
    if (motion_)
        motion_->stop();
    const QRect from = window_->geometry();
    const double fromOpacity = window_->opacity();
    auto* motion = new QVariantAnimation(this);
    motion->setStartValue(0.0);
    motion->setEndValue(1.0);
    motion->setDuration(milliseconds);
    motion->setEasingCurve(Easing::easeInOut());
    connect(motion, &QVariantAnimation::valueChanged, this,
            [this, from, to, fromOpacity, opacity](const QVariant& value) {
                const double t = value.toDouble();
                window_->setGeometry(between(from, to, t));
                window_->setOpacity(fromOpacity + (opacity - fromOpacity) * t);
            });
    // The motion deletes itself when it ends, which clears this QPointer and makes moving() false.
    motion_ = motion;
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

}
