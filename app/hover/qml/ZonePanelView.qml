import QtQuick

// One hover zone of the preview: a tinted box hanging from the top of the screen, square against
// the edge and rounded below, with its size inside when it is deep enough. `panel` is the ZonePanel
// it draws.
Item {
    id: root
    required property QtObject panel

    Rectangle {
        anchors.fill: parent
        color: root.panel.fill
        border.color: root.panel.border
        border.width: 1.5
        radius: Math.min(10, height / 2)
        // The top corners stay square.
        Rectangle {
            x: 1.5
            width: parent.width - 3
            height: parent.radius
            color: root.panel.fill
        }
        Rectangle { width: 1.5; height: parent.radius; color: root.panel.border }
        Rectangle { x: parent.width - 1.5; width: 1.5; height: parent.radius; color: root.panel.border }
        Rectangle { width: parent.width; height: 1.5; color: root.panel.border }
    }
    Text {
        objectName: "label"
        visible: root.panel.labelShown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        text: root.panel.label
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: root.panel.ink
    }
}
