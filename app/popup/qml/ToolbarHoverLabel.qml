import QtQuick
import Morvel.Cards

// The short label that hangs below a toolbar button once the pointer has rested on it for
// 0.35 s; it never takes the pointer. Place it in the button and bind `hovered`.
Item {
    id: label
    property string text
    property bool alignRight: false
    property bool hovered: false
    property bool showing: false

    anchors.fill: parent
    enabled: false

    onHoveredChanged: {
        wait.stop()
        if (hovered)
            wait.start()
        else
            showing = false
    }
    Timer { id: wait; interval: 350; onTriggered: label.showing = true }

    Rectangle {
        id: capsule
        opacity: label.showing ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: label.showing ? 120 : 100; easing.type: Easing.OutQuad } }
        width: caption.implicitWidth + 16
        height: caption.implicitHeight + 8
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.85)
        border.color: Qt.rgba(1, 1, 1, 0.15)
        border.width: 0.5
        x: label.alignRight ? label.width - width : (label.width - width) / 2
        y: label.height - height + 28
        z: 10
        Text {
            id: caption
            anchors.centerIn: parent
            text: label.text
            textFormat: Text.PlainText
            color: "white"
            font.family: Fonts.ui
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
