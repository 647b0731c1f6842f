/*
 * Shows the About window, building its QML view on the first show() and reusing it afterwards. The
 * engine is asked for only at that point, so creating this object loads no QML.
 */
#include "app/shell/AboutWindow.h"

#include "app/shell/MainMenu.h"
#include "platform/windows/WindowSystem.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace morvel {

AboutWindow::AboutWindow(std::function<QQmlEngine&()> engine, QObject* parent)
    : QObject(parent)
    , engine_(std::move(engine))
{
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::versionText()
{
    return QStringLiteral("Version %1 (%2)").arg(QStringLiteral(MORVEL_VERSION), QStringLiteral(MORVEL_BUILD_NUMBER));
}

QString AboutWindow::copyrightText() { return QStringLiteral("\u00A9 2026 Velquor"); }

void AboutWindow::show()
{
    if (!window_) {
        window_ = std::make_unique<QQuickView>(&engine_(), nullptr);
        window_->setTitle(QStringLiteral("About Morvel"));
        window_->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        MainMenu::offerIn(*window_);
        window_->setResizeMode(QQuickView::SizeRootObjectToView);
        // The properties must be set before setSource, which creates the root object with them.
        window_->setInitialProperties(
            {{QStringLiteral("version"), versionText()}, {QStringLiteral("copyright"), copyrightText()}});
        window_->setSource(QUrl(QStringLiteral("qrc:/morvel/shell/AboutView.qml")));
        // Equal minimum and maximum sizes keep the window from being resized.
        window_->setMinimumSize(QSize(width, height));
        window_->setMaximumSize(QSize(width, height));
        window_->resize(width, height);
        // Half of 300 by 236 is taken off the centre, so the top left corner lies 150 left of it
        // and 118 above.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            window_->setPosition(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
    WindowSystem::activate(window_->winId());
}

}
