import QtQuick
import QtQuick.Window

// A strip by which the user drags its window: the window manager moves the window when there is
// one; without one, the window follows the pointer until the button is let go.
MouseArea {
    id: handle
    property bool following: false
    property point grabbedAt  // the pointer's offset from the window's origin while following

    acceptedButtons: Qt.LeftButton
    onPressed: mouse => {
        const window = handle.Window.window
        if (!window || window.startSystemMove())
            return
        const at = handle.mapToGlobal(mouse.x, mouse.y)
        grabbedAt = Qt.point(at.x - window.x, at.y - window.y)
        following = true
    }
    onPositionChanged: mouse => {
        if (!following)
            return
        const window = handle.Window.window
        const at = handle.mapToGlobal(mouse.x, mouse.y)
        window.x = Math.round(at.x - grabbedAt.x)
        window.y = Math.round(at.y - grabbedAt.y)
    }
    onReleased: following = false
    onCanceled: following = false
}
