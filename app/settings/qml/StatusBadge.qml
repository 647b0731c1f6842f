import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The update status as a small capsule: an icon and a title in the status colour.
Rectangle {
    id: badge
    required property string status
    required property string title
    required property string tone
    readonly property color ink: tone === "blue" ? "#0a7aff" : tone === "orange" ? "#e8850c"
                               : tone === "green" ? "#28a745" : Qt.rgba(0.45, 0.45, 0.47, 1)

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(ink.r, ink.g, ink.b, 0.13)
    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.InOutQuad } }

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 5

        Item {
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
            BusyIndicator {
                anchors.centerIn: parent
                width: 16
                height: 16
                visible: badge.status === "checking"
                running: visible
            }
            // The symbol: a filled disc with a white mark, or a clock's outline while not checked yet.
            Rectangle {
                anchors.fill: parent
                visible: badge.status !== "checking"
                radius: width / 2
                color: badge.status === "unknown" ? "transparent" : badge.ink
                border.width: badge.status === "unknown" ? 1.3 : 0
                border.color: badge.ink
                Text {
                    anchors.centerIn: parent
                    visible: badge.status !== "unknown"
                    text: badge.status === "available" ? "\u2193" : badge.status === "failed" ? "!" : "\u2713"
                    color: "white"
                    font.pixelSize: 9
                    font.bold: true
                }
                Rectangle {  // the clock's hands
                    visible: badge.status === "unknown"
                    x: 5.4; y: 2.6; width: 1.2; height: 3.8; radius: 0.6
                    color: badge.ink
                }
                Rectangle {
                    visible: badge.status === "unknown"
                    x: 5.4; y: 5.4; width: 3; height: 1.2; radius: 0.6
                    color: badge.ink
                }
            }
        }
        Label {
            objectName: "badgeTitle"
            text: badge.title
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: badge.ink
            maximumLineCount: 1
        }
    }
}
