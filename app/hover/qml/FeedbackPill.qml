import QtQuick

// A white capsule under the rehearsal's zone, holding a short message in the tint; it fades and
// grows in when shown. A nudging pill bobs gently.
Item {
    id: root
    property bool shown: false
    property color tint: "black"
    property real pillWidth: 170
    property bool nudging: false
    default property alias content: capsule.data

    anchors.horizontalCenter: parent.horizontalCenter
    width: pillWidth
    height: 30
    transformOrigin: Item.Top
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.9
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 200 } }
    Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

    // A soft shadow below.
    Rectangle {
        anchors.fill: capsule
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.10)
    }
    Rectangle {
        id: capsule
        width: parent.width
        height: parent.height
        radius: height / 2
        color: "white"
        border.color: Qt.rgba(0, 0, 0, 0.06)

        SequentialAnimation on y {
            running: root.nudging && root.shown
            loops: Animation.Infinite
            NumberAnimation { from: -3; to: 3; duration: 980; easing.type: Easing.InOutSine }
            NumberAnimation { from: 3; to: -3; duration: 980; easing.type: Easing.InOutSine }
        }
    }
}
