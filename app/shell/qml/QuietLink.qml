import QtQuick

// The quiet second choice beside or under a main button: underlined grey words, darker under the
// pointer, with an optional symbol before them (a picture source).
Item {
    id: link
    property string title
    property string symbol: ""
    signal clicked()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    opacity: area.containsMouse ? 0.75 : 0.5
    Behavior on opacity { NumberAnimation { duration: 180 } }
    Accessible.role: Accessible.Link
    Accessible.name: title

    Row {
        id: row
        spacing: 4
        Image {
            anchors.verticalCenter: parent.verticalCenter
            visible: link.symbol !== ""
            source: link.symbol
            width: 12
            height: 12
            sourceSize: Qt.size(24, 24)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: link.title
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 14
            font.underline: true
            color: "black"
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -6
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
