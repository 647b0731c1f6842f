/*
 * Owns the update window and the model behind it. The model exists from the start, while the view
 * is built on the first show and from then on only hidden and shown again. Showing it sets its
 * level and asks for focus, and a focus handler restores a level that was lowered meanwhile.
 */
#include "app/settings/updates/UpdateWindow.h"
#include "app/shell/MainMenu.h"

#include "app/shell/WindowLevels.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace morvel {

UpdateWindow::UpdateWindow(UpdateChecker& checker, UpdateWindowServices services, std::function<QQmlEngine&()> engine,
                           QObject* parent)
    : QObject(parent)
    , engine_(std::move(engine))
{
    // Must be set before the services move into the model, whose buttons close the window through
    // it.
    services.close = [this] { close(); };
    model_ = std::make_unique<UpdateWindowModel>(checker, std::move(services));
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &UpdateWindow::focusWindowChanged);
}

// Members go in reverse order, so the view is destroyed before the model that its QML uses.
UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::show()
{
    if (!window_) {
        window_ = std::make_unique<QQuickView>(&engine_(), nullptr);
        window_->setTitle(QStringLiteral("Software Update"));
        window_->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        MainMenu::offerIn(*window_);
        window_->setResizeMode(QQuickView::SizeRootObjectToView);
        // Given before setSource(), because initial properties are applied while the root object
        // is created.
        window_->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue<QObject*>(model_.get())}});
        window_->setSource(QUrl(QStringLiteral("qrc:/morvel/updates/UpdateWindow.qml")));
        window_->resize(480, 210);
        window_->setMinimumSize(QSize(420, 190));
        // 240 and 105 are half of the 480 by 210 size.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window_->setPosition(screen->availableGeometry().center() - QPoint(240, 105));
    }
    WindowLevels::set(*window_, level);
    window_->show();
    window_->raise();
    window_->requestActivate();
    WindowLevels::orderFront(*window_);
}

void UpdateWindow::focusWindowChanged(QWindow* window)
{
    if (window_ && window == window_.get() && WindowLevels::level(*window) < level) {
        WindowLevels::set(*window, level);
        WindowLevels::orderFront(*window);
    }
}

void UpdateWindow::close()
{
    if (window_)
        window_->hide();
}

}
