import QtQuick

// A link inside a feature card: accent words with a small arrow, dimmer under the pointer.
Item {
    id: link
    required property QtObject onboarding
    property string title
    signal clicked()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    opacity: area.containsMouse ? 0.75 : 1
    Accessible.role: Accessible.Link
    Accessible.name: title

    Row {
        id: row
        spacing: 2
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: link.title
            textFormat: Text.PlainText
            font.family: "Inter"
            font.pixelSize: 12
            font.weight: Font.Medium
            color: "#6c6cf8"
        }
        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            source: link.onboarding.symbol("arrow.up.right", "bold", "#6c6cf8", 18)
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: 0
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
