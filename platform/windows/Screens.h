#pragma once
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QScreen;

namespace morvel {

// A connected screen as the hover rules see it.
struct ScreenInfo {
    QString id;            // stable across reconnection and restarts
    QString name;          // the monitor's own name, else its connector
    QRect geometry;        // Qt's global coordinates
    QRect available;       // without the desktop's panels
    bool builtIn = false;  // a laptop's own panel: "the screen with the notch"
    bool operator==(const ScreenInfo&) const = default;
};

// The connected screens with their stable identities. Main thread only.
class Screens {
public:
    virtual ~Screens() = default;
    // In the order the window system lists them; kept until the screens change.
    virtual const std::vector<ScreenInfo>& list() = 0;
    // The stable id of one of them (empty for a screen that is gone).
    virtual QString idOf(const QScreen& screen) = 0;
    // Bumped at every change, so a caller can tell its own cache is old.
    virtual quint64 generation() const = 0;
    // Called at each change (a screen added or removed, the primary or a frame changed), as it
    // happens: bursts are the caller's to fold.
    virtual void setChangedHandler(std::function<void()> handler) = 0;
    // Whether this computer runs on an internal battery.
    virtual bool isLaptop() = 0;
};

}
