import QtQuick

// The quiet second choice under a main button.
Text {
    id: link
    property string title
    signal clicked()

    text: title
    textFormat: Text.PlainText
    font.pixelSize: 13
    color: area.containsMouse ? "#1d1d1f" : "#8e8e93"
    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -6
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
