/*
 * Gathers the screen's rectangle, the zone's size and the depth of the top panel into one value,
 * worked out anew at each call.
 */
#include "app/hover/NotchGeometry.h"

#include "app/shell/SettingsStore.h"
#include "app/shell/tray/StatusBarController.h"

#include <QScreen>

namespace morvel {

NotchGeometry NotchGeometry::current(QPoint pointer, const SettingsStore& settings)
{
    NotchGeometry geometry;
    if (const QScreen* screen = StatusBarController::targetScreen(pointer)) {
        geometry.screen = screen->geometry();
        // A screen whose top is at 0 and whose usable area starts at 32 gives 32.
        geometry.menuBarHeight = screen->availableGeometry().top() - screen->geometry().top();
    } else {
        geometry.screen = QRect(0, 0, 1512, 982);
    }
    geometry.zoneWidth = settings.notchHoverWidth().get();
    geometry.zoneHeight = settings.notchHoverHeight().get();
    // Reached without a screen as well, where the height is still 0.
    if (geometry.menuBarHeight <= 0)
        geometry.menuBarHeight = statusBarThickness;
    return geometry;
}

}
