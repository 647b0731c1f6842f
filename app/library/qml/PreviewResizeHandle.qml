import QtQuick
import Morvel.Cards
import Morvel.Library

// The preview pane's leading edge: a line the pointer can take to make the pane wider (to the
// left) or narrower. A drag starts from `width` and reports each clamped width; a click without
// moving is no drag.
Item {
    id: handle
    required property LibraryOptions options
    required property Theme theme
    // The width a drag starts from, and the detail column's.
    required property real startWidth
    required property real available
    signal dragged(real width)
    signal ended()

    implicitWidth: 7
    Accessible.role: Accessible.Separator
    Accessible.name: "Drag to resize the preview"

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 1
        height: parent.height
        color: handle.theme.tileStroke
    }
    MouseArea {
        id: area
        objectName: "resizeHandle"
        anchors.fill: parent
        cursorShape: Qt.SplitHCursor
        property real pressX: 0
        property real from: 0
        property bool dragging: false
        onPressed: (mouse) => {
            pressX = mapToGlobal(mouse.x, mouse.y).x
            from = handle.startWidth
            dragging = false
        }
        onPositionChanged: (mouse) => {
            const moved = mapToGlobal(mouse.x, mouse.y).x - pressX
            if (!dragging && Math.abs(moved) < 1)
                return
            dragging = true
            handle.dragged(handle.options.shownPreviewWidth(from - moved, handle.available))
        }
        onReleased: {
            if (dragging)
                handle.ended()
            dragging = false
        }
        onCanceled: {
            if (dragging)
                handle.ended()
            dragging = false
        }
    }
    TooltipArea { text: "Drag to resize the preview" }
}
