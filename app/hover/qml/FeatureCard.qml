import QtQuick

// One card of the features step: an accent line icon over its text, on a faint rounded square that
// darkens and grows a little under the pointer.
Item {
    id: card
    required property QtObject onboarding
    property string icon
    default property alias content: lines.data

    implicitHeight: Math.max(112, column.implicitHeight + 28)
    height: implicitHeight
    scale: hover.hovered ? 1.015 : 1
    Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Qt.rgba(0, 0, 0, hover.hovered ? 0.075 : 0.045)
        Behavior on color { ColorAnimation { duration: 180 } }
    }
    HoverHandler { id: hover }
    Column {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 4
        Image {
            width: 24
            height: 24
            source: card.onboarding.symbol(card.icon, "regular", "#6c6cf8", 48)
        }
        Item { width: 1; height: 2 }
        Column {
            id: lines
            width: parent.width
            spacing: 2
        }
    }
}
