import QtQuick
import QtQuick.Controls

// The black capsule that is a window's main button: paler under the pointer, smaller while pressed,
// a spinner in place of its title while busy, faint and deaf while disabled.
Item {
    id: pill
    property string title
    property real minWidth: 0
    property bool isBusy: false
    property bool isDisabled: false
    signal clicked()

    implicitWidth: Math.max(minWidth, label.implicitWidth + 56)
    implicitHeight: 42
    Accessible.role: Accessible.Button
    Accessible.name: title

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(0, 0, 0, pill.isDisabled ? 0.25 : (area.containsMouse ? 0.82 : 1.0))
        scale: area.pressed ? 0.96 : 1
        Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }
        Behavior on color { ColorAnimation { duration: 180 } }

        Text {
            id: label
            anchors.centerIn: parent
            text: pill.title
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 14
            font.weight: Font.Medium
            color: "white"
            opacity: pill.isBusy ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 180 } }
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 22
            height: 22
            visible: pill.isBusy
            running: pill.isBusy
            palette.dark: "white"
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: !pill.isDisabled && !pill.isBusy
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: pill.clicked()
    }
}
