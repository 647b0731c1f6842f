import QtQuick

// The capsule-shaped main button.
Rectangle {
    id: pill
    property string title
    property real minWidth: 0
    property bool isBusy: false
    property bool isDisabled: false
    signal clicked()

    implicitWidth: Math.max(minWidth, label.implicitWidth + 40)
    implicitHeight: 40
    radius: height / 2
    color: isDisabled ? "#c7c7cc" : (area.pressed ? "#5a5ad6" : "#6c6cf8")
    opacity: isBusy ? 0.7 : 1

    Text {
        id: label
        anchors.centerIn: parent
        text: pill.title
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: "white"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: !pill.isDisabled && !pill.isBusy
        cursorShape: Qt.PointingHandCursor
        onClicked: pill.clicked()
    }
}
