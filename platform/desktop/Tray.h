#pragma once
#include <QIcon>
#include <QString>
#include <functional>

namespace morvel {

// The application's icon in the desktop's system tray.
class Tray {
public:
    virtual ~Tray() = default;
    virtual void show() = 0;
    virtual bool isShown() const = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    // An empty text removes the tooltip.
    virtual void setToolTip(const QString& text) = 0;
    // Left click (primary action) and right click (context request).
    virtual void setClickHandlers(std::function<void()> leftClick, std::function<void()> rightClick) = 0;
};

}
