import QtQuick

// An area by which the user drags its window: `dragStarted` once the pointer, the button held, has
// gone the desktop's drag distance from the press, so a click stays a click. (The window manager's
// move begun on the press went on after a quick click with no button held.)
MouseArea {
    id: area
    signal dragStarted()
    property point pressedAt
    property bool moving: false

    onPressed: (mouse) => {
        pressedAt = Qt.point(mouse.x, mouse.y)
        moving = false
    }
    onPositionChanged: (mouse) => {
        if (moving || Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) < Qt.styleHints.startDragDistance)
            return
        moving = true
        area.dragStarted()
    }
}
