#pragma once
#include "platform/time/Scheduler.h"
#include "platform/windows/X11StackingWatch.h"

#include <QObject>

class QWindow;

namespace morvel {

// Keeps our windows on screen in the order of their levels (WindowLevels): whenever the window
// manager restacks (a click raises the settings window over the update window above it; a new
// window is framed over the reminder card, which is outside the window manager), the order is put
// right on the next turn. A window the user activates, or presses a button in, counts as put in
// front within its level. Main thread.
class WindowLevelKeeper final : public QObject {
    Q_OBJECT
public:
    explicit WindowLevelKeeper(Scheduler& scheduler, QObject* parent = nullptr);
    ~WindowLevelKeeper() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void checkSoon();
    void focusWindowChanged(QWindow* window);

    Scheduler& scheduler_;
    X11StackingWatch watch_;
    Scheduler::Token pending_ = 0;
};

}
