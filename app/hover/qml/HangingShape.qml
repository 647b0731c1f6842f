import QtQuick

// A shape hanging from a top edge: square corners above, rounded ones below.
Item {
    id: root
    property real radius: 0
    property color color: "black"
    clip: true
    Rectangle {
        width: root.width
        height: root.height + root.radius
        y: -root.radius
        radius: Math.min(root.radius, root.width / 2)
        color: root.color
    }
}
