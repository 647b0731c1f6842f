/*
 * Builds the window and the Qt Quick view of one hover zone rectangle, and turns a tint into the
 * colours that view draws. The factory sets the window up, loads the view with the panel as its
 * initial property, and hands both over only once the view exists. After that a new look reaches
 * the view through the changed signal, and fades act on the window alone.
 */
#include "app/hover/ZonePanel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace morvel {

namespace {

// The tint at this alpha, made opaque over white where no compositing manager blends it.
QColor shade(const QColor& tint, double alpha, bool compositing)
{
    if (compositing)
        return QColor::fromRgbF(tint.redF(), tint.greenF(), tint.blueF(), static_cast<float>(alpha));
    // Blends the channel with white: at alpha 0.28 a channel of 0 becomes 0.72, and one of 1 stays
    // 1.
    const auto over = [alpha](float channel) { return static_cast<float>(1 - alpha + alpha * channel); };
    return QColor::fromRgbF(over(tint.redF()), over(tint.greenF()), over(tint.blueF()));
}

}

ZonePanel::ZonePanel(bool compositing) : compositing_(compositing) {}

ZonePanel::~ZonePanel()
{
    // The fade and the view go before the object it draws.
    fade_.reset();
    window_.reset();
}

std::unique_ptr<ZonePanel> ZonePanel::make(QQmlEngine& engine, bool compositing)
{
    std::unique_ptr<ZonePanel> panel(new ZonePanel(compositing));
    auto window = std::make_unique<QQuickWindow>();
    // Unmanaged (above everything, on every desktop), never focused, and every click goes through.
    window->setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                     | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    window->setProperty("_q_showWithoutActivating", true);
    window->setTitle(QStringLiteral("Morvel hover zone"));
    window->setColor(Qt::transparent);
    window->resize(260, 42);
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/morvel/hover/ZonePanelView.qml")));
    auto* view = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("panel"), QVariant::fromValue<QObject*>(panel.get())}}));
    // Returning here also frees the window and the panel, which are still held by local pointers.
    if (!view) {
        qWarning("Morvel: the hover zone preview did not load: %s", qPrintable(component.errorString()));
        return nullptr;
    }
    // The object parent makes the window own the view; the item parent is what puts it in the
    // scene.
    view->setParent(window.get());
    view->setParentItem(window->contentItem());
    QObject::connect(window.get(), &QWindow::widthChanged, view, [view](int w) { view->setWidth(w); });
    QObject::connect(window.get(), &QWindow::heightChanged, view, [view](int h) { view->setHeight(h); });
    // The window got its size before the two connections were made, so the first size is copied by
    // hand.
    view->setSize(window->size());
    panel->window_ = std::move(window);
    panel->fade_ = std::make_unique<WindowFade>(*panel->window_);
    return panel;
}

void ZonePanel::setLook(const QColor& tint, const QString& label, bool labelShown)
{
    fill_ = shade(tint, 0.28, compositing_);
    border_ = shade(tint, 0.85, compositing_);
    label_ = label;
    labelShown_ = labelShown;
    emit changed();
}

}
