#include "app/settings/SettingsWindow.h"
#include "app/shell/MainMenu.h"

#include <QQmlEngine>

namespace morvel {

SettingsWindow::SettingsWindow(QQmlEngine& engine, QWindow* parent) : QQuickView(&engine, parent)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    // A titled window that can be maximised and closed, never minimised: a utility window, which
    // window managers do not minimise (the buttons alone are only a hint that they may ignore).
    setFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setTitle(QStringLiteral("Settings"));
    MainMenu::offerIn(*this);
    setMinimumSize(QSize(640, 460));
    // The skins' swatches draw with the cards' module (Morvel.Cards).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    setResizeMode(QQuickView::SizeRootObjectToView);
}

}
