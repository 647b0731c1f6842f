/*
 * Declares the login item kept as a desktop entry; the path comes in through the constructor, so
 * standardPath() is only the usual choice.
 */
#pragma once
#include "platform/session/LoginItem.h"

namespace morvel {

// $XDG_CONFIG_HOME/autostart/com.velquor.morvel.desktop: enabled when present without Hidden=true.
class AutostartLoginItem final : public LoginItem {
public:
    AutostartLoginItem(QString desktopFilePath, QString executable);
    static QString standardPath();

    bool isEnabled() const override;
    QString registerItem() override;
    QString unregisterItem() override;

private:
    QString path_;
    QString executable_;
};

}
