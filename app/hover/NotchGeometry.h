#pragma once
#include <QPoint>
#include <QRect>

namespace morvel {

class SettingsStore;

// Where the hover rehearsal draws: the screen under the pointer (Qt's global coordinates), the
// zone's size from the settings, and how deep the desktop's top panel reaches on that screen.
struct NotchGeometry {
    // The top strip taken as the panel's where a screen shows none.
    static constexpr double statusBarThickness = 24;

    QRect screen;
    double zoneWidth = 0;
    double zoneHeight = 0;
    double menuBarHeight = 0;

    static NotchGeometry current(QPoint pointer, const SettingsStore& settings);
    bool operator==(const NotchGeometry&) const = default;
};

}
