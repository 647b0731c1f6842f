#include "app/settings/SettingsWindow.h"
#include "app/shell/MainMenu.h"

namespace morvel {

SettingsWindow::SettingsWindow(QQmlEngine& engine, QWindow* parent) : QQuickView(&engine, parent)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    // A titled window that can be maximised and closed, never minimised.
    setFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setTitle(QStringLiteral("Settings"));
    MainMenu::offerIn(*this);
    setMinimumSize(QSize(640, 460));
    setResizeMode(QQuickView::SizeRootObjectToView);
}

}
