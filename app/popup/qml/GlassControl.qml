import QtQuick
import Morvel.Cards

// The popup's control background: the given fill, else the theme's control fill, under a 0.5 pt
// stroke of the theme's control stroke, in a capsule or a circle (radius = half the height).
Rectangle {
    id: control
    required property Theme theme
    property color fill: "transparent"
    property bool hasFill: false
    radius: height / 2
    color: hasFill ? fill : control.theme.controlFill
    border.color: control.theme.controlStroke
    border.width: 0.5
    antialiasing: true
}
