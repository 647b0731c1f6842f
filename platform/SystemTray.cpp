/*
 * Wraps a QSystemTrayIcon and turns its activations into left-click and right-click callbacks. The
 * constructor connects the signal once and the handlers are looked up at each activation, so
 * setClickHandlers() may come before or after show().
 */
#include "platform/SystemTray.h"

#include <QSystemTrayIcon>

namespace morvel {

SystemTray::SystemTray(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this))
{
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Context) {
            if (rightClick_)
                rightClick_();
        } else if (reason == QSystemTrayIcon::Trigger) {
            // Other reasons, such as a double or middle click, reach neither handler.
            if (leftClick_)
                leftClick_();
        }
    });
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
