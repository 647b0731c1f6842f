/*
 * Keeps the login setting in memory and logs each attempt, failed ones too; while failure holds
 * text, both changes return it and leave the setting as it was.
 */
#pragma once
#include "platform/session/LoginItem.h"

#include <QStringList>

namespace morvel {

class FakeLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    QString registerItem() override
    {
        calls << QStringLiteral("register");
        if (failure.isEmpty())
            enabled = true;
        return failure;
    }
    QString unregisterItem() override
    {
        calls << QStringLiteral("unregister");
        if (failure.isEmpty())
            enabled = false;
        return failure;
    }

    bool enabled = false;
    QString failure;
    QStringList calls;
};

}
