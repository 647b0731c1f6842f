#include "app/settings/SettingsWindow.h"
#include "app/shell/MainMenu.h"

#include <QQmlEngine>

namespace morvel {

SettingsWindow::SettingsWindow(QQmlEngine& engine, QWindow* parent) : QQuickView(&engine, parent)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    // A titled utility window that can be maximised and closed, with no minimise button.
    setFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setTitle(QStringLiteral("Settings"));
    MainMenu::offerIn(*this);
    setMinimumSize(QSize(640, 460));
    // The skins' swatches draw with the cards' module (Morvel.Cards).
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    setResizeMode(QQuickView::SizeRootObjectToView);
}

bool SettingsWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        if (!windowStates().testFlag(Qt::WindowMinimized))
            shownStates_ = windowStates();
        else
            QMetaObject::invokeMethod(
                this,
                [this] {
                    setWindowStates(shownStates_);
                    raise();
                    requestActivate();
                },
                Qt::QueuedConnection);
    }
    return QQuickView::event(event);
}

}
