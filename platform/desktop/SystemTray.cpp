#include "platform/desktop/SystemTray.h"

#include <QSystemTrayIcon>

namespace morvel {

SystemTray::SystemTray(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this))
{
    // A click is handled after the icon's own event handler has returned: a menu opened from
    // inside it runs its own event loop there, and when the tray host goes away meanwhile (as at
    // a logout) the icon's window is deleted under that handler, which then returned into it.
    // Queued, the connection also drops clicks that arrive after this tray is gone.
    connect(
        icon_, &QSystemTrayIcon::activated, this,
        [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Context) {
                if (rightClick_)
                    rightClick_();
            } else if (reason == QSystemTrayIcon::Trigger) {
                if (leftClick_)
                    leftClick_();
            }
        },
        Qt::QueuedConnection);
}

void SystemTray::show() { icon_->show(); }

bool SystemTray::isShown() const { return icon_->isVisible(); }

void SystemTray::setIcon(const QIcon& icon) { icon_->setIcon(icon); }

void SystemTray::setToolTip(const QString& text) { icon_->setToolTip(text); }

void SystemTray::setClickHandlers(std::function<void()> leftClick, std::function<void()> rightClick)
{
    leftClick_ = std::move(leftClick);
    rightClick_ = std::move(rightClick);
}

}
