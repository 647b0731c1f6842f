#include "app/shell/WindowLevelKeeper.h"

#include "app/shell/WindowLevels.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace morvel {

WindowLevelKeeper::WindowLevelKeeper(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler)
{
    connect(&watch_, &X11StackingWatch::restacked, this, &WindowLevelKeeper::checkSoon);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowLevelKeeper::focusWindowChanged);
    qGuiApp->installEventFilter(this);
}

WindowLevelKeeper::~WindowLevelKeeper() { scheduler_.cancel(pending_); }

bool WindowLevelKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager raises a window pressed in, though it may not take the keyboard.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
        auto* window = static_cast<QWindow*>(watched);
        if (WindowLevels::level(*window) != WindowLevels::normal
            && !window->flags().testFlag(Qt::X11BypassWindowManagerHint))
            WindowLevels::markInFront(*window);
    }
    return false;
}

void WindowLevelKeeper::focusWindowChanged(QWindow* window)
{
    if (window && WindowLevels::level(*window) != WindowLevels::normal) {
        WindowLevels::markInFront(*window);
        // A restack of ours still under way when the user clicked may have put another window over it.
        checkSoon();
    }
}

void WindowLevelKeeper::checkSoon()
{
    if (pending_ != 0)
        return;
    // Once a turn, however many changes the window manager makes in one go.
    pending_ = scheduler_.schedule(0, [this] {
        pending_ = 0;
        if (!WindowLevels::ordered())
            WindowLevels::restack();
    });
}

}
