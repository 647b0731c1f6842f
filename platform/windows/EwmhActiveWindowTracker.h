#pragma once
#include "platform/windows/ActiveWindowTracker.h"
#include "platform/windows/DesktopApps.h"

#include <QObject>

class QSocketNotifier;
typedef struct _XDisplay Display;

namespace morvel {

// Follows _NET_ACTIVE_WINDOW on the root window over its own X connection. Windows whose
// _NET_WM_PID is this process count as ours. Activation is asked for as a pager asks (source 2),
// which window managers honour without focus-stealing checks.
class EwmhActiveWindowTracker final : public QObject, public ActiveWindowTracker {
    Q_OBJECT
public:
    explicit EwmhActiveWindowTracker(QObject* parent = nullptr);
    ~EwmhActiveWindowTracker() override;

    std::optional<WindowInfo> activeWindow() override;
    std::optional<WindowInfo> previousForeignWindow() override;
    void activate(const WindowInfo& window) override;

private:
    void readEvents();
    void noteActive();

    Display* display_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    unsigned long activeAtom_ = 0;
    unsigned long lastEventTime_ = 0;
    std::optional<WindowInfo> previousForeign_;
    DesktopApps desktopApps_;
};

}
