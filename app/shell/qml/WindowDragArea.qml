import QtQuick

// An area by which the user drags its window: once the pointer, the button held, has gone the
// desktop's drag distance from the press (so a click stays a click), the window follows it, the
// spot pressed staying under the pointer, until the release. The window moves itself rather than
// handing the drag to the window manager: a move handed over after the release (a busy program
// handles the press, the moves and the release late) would leave the window following the pointer
// with no button held until the next click.
MouseArea {
    id: area
    // The window has begun to follow the pointer.
    signal dragStarted()
    property point pressedAt  // global
    property point windowAt
    property bool moving: false

    onPressed: (mouse) => {
        pressedAt = area.mapToGlobal(mouse.x, mouse.y)
        windowAt = Qt.point(area.Window.window.x, area.Window.window.y)
        moving = false
    }
    onPositionChanged: (mouse) => {
        const at = area.mapToGlobal(mouse.x, mouse.y)
        if (!moving && Math.abs(at.x - pressedAt.x) + Math.abs(at.y - pressedAt.y) < Qt.styleHints.startDragDistance)
            return
        if (!moving) {
            moving = true
            area.dragStarted()
        }
        area.Window.window.x = windowAt.x + at.x - pressedAt.x
        area.Window.window.y = windowAt.y + at.y - pressedAt.y
    }
}
