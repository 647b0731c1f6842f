/*
 * Records what the tray was last told, without a desktop; tests call the stored click handlers
 * directly, which throws std::bad_function_call as long as none has been set.
 */
#pragma once
#include "platform/desktop/Tray.h"

namespace morvel {

class FakeTray final : public Tray {
public:
    void show() override { shown = true; }
    bool isShown() const override { return shown; }
    void setIcon(const QIcon& value) override { icon = value; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setClickHandlers(std::function<void()> left, std::function<void()> right) override
    {
        leftClick = std::move(left);
        rightClick = std::move(right);
    }

    bool shown = false;
    QIcon icon;
    QString toolTip;
    std::function<void()> leftClick;
    std::function<void()> rightClick;
};

}
