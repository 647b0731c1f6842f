import QtQuick
import QtQuick.Controls

// A switch whose state reads at a glance: a rounded track, filled with the accent colour when on
// and grey when off, with a round white knob at the end it is switched to.
Switch {
    id: control
    property color accent: "#0a7aff"

    indicator: Rectangle {
        objectName: "track"
        implicitWidth: 36
        implicitHeight: 20
        x: control.mirrored ? control.width - width - control.rightPadding : control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.accent : "#c7c7cc"
        opacity: control.enabled ? 1 : 0.45
        Behavior on color { ColorAnimation { duration: 120 } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"
            border.width: 0.5
            border.color: Qt.rgba(0, 0, 0, 0.15)
            Behavior on x { NumberAnimation { duration: 120; easing.type: Easing.OutCubic } }
        }
        // Keyboard focus: a ring around the track.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: height / 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(control.accent.r, control.accent.g, control.accent.b, 0.5)
            visible: control.visualFocus
        }
    }
}
