/*
 * Finds the primary screen's bottom edge: a top at 0 and a height of 1080 give 1080.
 */
#include "platform/windows/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

namespace morvel {

ScreenSpace ScreenSpace::current()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return ScreenSpace(0);
    const QRectF frame(primary->geometry());
    return ScreenSpace(frame.y() + frame.height());
}

}
