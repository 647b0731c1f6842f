/*
 * Shows the sequential paste panel in a chosen corner without taking the focus, and remembers
 * where the user drags it. present() moves to the panel's own thread and show() places the window,
 * then builds a fresh transition, view and content in it. dismiss() starts the closing transition
 * and hides the window after a delay, which a new show() calls off. Moves are stored only once the
 * view has reported a drag, and the next show() reads them back from the settings.
 */
#include "app/capture/SequentialPastePanel.h"

#include "app/capture/SequentialPasteRunner.h"
#include "app/capture/SequentialPasteView.h"
#include "app/shell/EngineWindow.h"
#include "app/shell/PanelTransition.h"
#include "app/shell/SettingsStore.h"
#include "app/shell/WindowLevels.h"
#include "platform/session/X11Session.h"
#include "platform/windows/ScreenSpace.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <cmath>

namespace morvel {

namespace {
constexpr double cornerRadius = 14;
}

SequentialPastePanel::SequentialPastePanel(Lent lent, QObject* parent) : QObject(parent), lent_(std::move(lent)) {}

SequentialPastePanel::~SequentialPastePanel()
{
    // The pending callback uses this object and its window, so it must not run after them.
    lent_.scheduler.cancel(orderOut_);
    // The items go before the engine that made them.
    delete content_;
    delete view_;
}

QQuickWindow* SequentialPastePanel::window() const { return window_.get(); }

void SequentialPastePanel::present()
{
    // May be called from another thread. Windows and QML items belong to this object's thread, so
    // the call is queued there and returns before the panel is up.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &SequentialPastePanel::show, Qt::QueuedConnection);
        return;
    }
    show();
}

void SequentialPastePanel::show()
{
    // A dismissal still under way is called off.
    lent_.scheduler.cancel(orderOut_);
    orderOut_ = 0;
    EngineWindow* window = ensureWindow();
    if (!window)
        return;

    QScreen* screen = JotFrame::screenOr(lent_.popupScreen ? lent_.popupScreen() : nullptr);
    const JotFrame::Placement placed =
        JotFrame::placement(lent_.settings.jotCorner().get(), lent_.settings.jotCustomFraction().get(),
                            JotFrame::visibleFrameOf(screen), ScreenSpace::current());
    // setGeometry() below reports moves of its own. Clearing the flag first keeps them from being
    // stored as a drag, which would turn a corner setting into a custom place.
    userMoving_ = false;
    placedAt_ = placed.topLeft;
    window->setGeometry(QRect(placed.topLeft, QSize(width, height)));

    // New content with a new transition, which turns itself visible once the content is up.
    delete content_;
    content_ = nullptr;
    delete view_;
    transition_ = std::make_unique<PanelTransition>();
    view_ = new SequentialPasteView(lent_.runner, *transition_, placed.slideFrom, this);
    // The view moves the window itself; a move from then on is the user's.
    connect(view_, &SequentialPasteView::moveRequested, this, [this] { userMoving_ = true; });
    auto& engine = window->engine();
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/morvel/capture/SequentialPasteView.qml")));
    content_ = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("view"), QVariant::fromValue<QObject*>(view_)}}));
    if (!content_) {
        qWarning("Morvel: the sequential paste panel did not load: %s", qPrintable(component.errorString()));
        return;
    }
    content_->setParent(window->contentItem());
    content_->setParentItem(window->contentItem());

    window->show();
    WindowLevels::orderFront(*window);
}

EngineWindow* SequentialPastePanel::ensureWindow()
{
    if (window_)
        return window_.get();
    auto window = std::make_unique<EngineWindow>();
    window->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    // Shown without taking the focus: the target window keeps it and receives the pastes.
    window->setProperty("_q_showWithoutActivating", true);
    WindowLevels::set(*window, WindowLevels::status);
    window->resize(width, height);
    // Equal minimum and maximum sizes keep the window manager from resizing the panel.
    window->setMinimumSize(window->size());
    window->setMaximumSize(window->size());
    // A see-through background needs an alpha channel in the surface format, and the format takes
    // effect when the native window is created, so it is set before the first show.
    if (X11Session::hasCompositor()) {
        QSurfaceFormat format = window->format();
        format.setAlphaBufferSize(8);
        window->setFormat(format);
        window->setColor(Qt::transparent);
    }
    WindowSystem::prepareFloatingPanel(*window);
    connect(window.get(), &QWindow::xChanged, this, &SequentialPastePanel::windowMoved);
    connect(window.get(), &QWindow::yChanged, this, &SequentialPastePanel::windowMoved);
    window_ = std::move(window);
    // After the assignment above, because cutCorners() works on window_.
    cutCorners();
    return window_.get();
}

// Without a compositor a see-through window shows black: the corners are cut by the window's shape.
void SequentialPastePanel::cutCorners()
{
    if (X11Session::hasCompositor())
        return;
    window_->setMask(WindowSystem::roundedShape(QRectF(0, 0, width, height), cornerRadius));
}

void SequentialPastePanel::dismiss()
{
    if (!window_)
        return;
    if (transition_)
        transition_->setVisible(false);
    // A second dismissal starts the delay anew instead of leaving two callbacks, of which only the
    // later token could be cancelled.
    lent_.scheduler.cancel(orderOut_);
    // The window stays up for the delay so that the closing transition can be seen; hiding it at
    // once would cut that short.
    orderOut_ = lent_.scheduler.schedule(orderOutDelay, [this] {
        orderOut_ = 0;
        window_->hide();
    });
}

void SequentialPastePanel::windowMoved()
{
    // Position changes arrive for x and y separately, so a diagonal drag can record twice; the
    // last one holds the final place. The spot show() chose is not recorded, as it is no choice of
    // the user's.
    if (!userMoving_ || !window_ || window_->position() == placedAt_)
        return;
    recordDraggedPosition();
}

void SequentialPastePanel::recordDraggedPosition()
{
    // Measured against the screen the window is on now, which after a drag may differ from the one
    // it was opened on. Storing a fraction rather than pixels lets show() apply it to a screen of
    // another size.
    const QRect frame = JotFrame::visibleFrameOf(JotFrame::screenOr(window_->screen()));
    const QPointF fraction = JotFrame::draggedFraction(window_->position(), frame, ScreenSpace::current());
    // The fraction first, then the corner, so a reader of the corner finds the fraction in place.
    lent_.settings.setJotCustomFraction(fraction);
    lent_.settings.setJotCorner(JotCorner::custom);
}

}
