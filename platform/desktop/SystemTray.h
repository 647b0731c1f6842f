#pragma once
#include "platform/desktop/Tray.h"

#include <QObject>

class QSystemTrayIcon;

namespace morvel {

// The tray over QSystemTrayIcon (StatusNotifierItem when the desktop has a watcher, else XEmbed).
// No context menu is set: a right click is reported, and the owner opens its own menu. Clicks are
// reported from the event loop, never from inside the icon's own event handling.
class SystemTray final : public QObject, public Tray {
    Q_OBJECT
public:
    explicit SystemTray(QObject* parent = nullptr);

    void show() override;
    bool isShown() const override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const QString& text) override;
    void setClickHandlers(std::function<void()> leftClick, std::function<void()> rightClick) override;

private:
    QSystemTrayIcon* icon_;
    std::function<void()> leftClick_;
    std::function<void()> rightClick_;
};

}
