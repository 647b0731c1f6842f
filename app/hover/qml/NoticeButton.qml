import QtQuick

// A capsule button of the stranded-screen notice: white with a black label when primary, else a
// faint white with a white label; 70 % opacity while pressed.
Rectangle {
    id: button

    property string title
    property bool primary: false
    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 12
    radius: height / 2
    color: primary ? "white" : Qt.rgba(1, 1, 1, 0.14)
    opacity: area.pressed ? 0.7 : 1

    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        font.weight: button.primary ? Font.DemiBold : Font.Medium
        color: button.primary ? "black" : "white"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
