#include "app/shell/WindowLevelKeeper.h"

#include "app/shell/WindowLevels.h"

#include <QGuiApplication>
#include <QWindow>

namespace morvel {

WindowLevelKeeper::WindowLevelKeeper(Scheduler& scheduler, QObject* parent) : QObject(parent), scheduler_(scheduler)
{
    connect(&watch_, &X11StackingWatch::restacked, this, &WindowLevelKeeper::checkSoon);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowLevelKeeper::focusWindowChanged);
}

WindowLevelKeeper::~WindowLevelKeeper() { scheduler_.cancel(pending_); }

void WindowLevelKeeper::focusWindowChanged(QWindow* window)
{
    if (window && WindowLevels::level(*window) != WindowLevels::normal)
        WindowLevels::markInFront(*window);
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
