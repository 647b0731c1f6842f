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
            Canvas {
                id: icon
                anchors.fill: parent
                visible: badge.status !== "checking"
                property string kind: badge.status
                property color ink: badge.ink
                onKindChanged: requestPaint()
                onInkChanged: requestPaint()
                onPaint: {
                    const c = getContext("2d")
                    c.reset()
                    c.fillStyle = ink
                    c.strokeStyle = ink
                    c.lineWidth = 1.6
                    c.lineCap = "round"
                    c.lineJoin = "round"
                    if (kind === "failed") {
                        c.beginPath(); c.moveTo(6, 0.5); c.lineTo(11.8, 11); c.lineTo(0.2, 11); c.closePath(); c.fill()
                        c.strokeStyle = "white"
                        c.beginPath(); c.moveTo(6, 4); c.lineTo(6, 7.2); c.stroke()
                        c.fillStyle = "white"; c.beginPath(); c.arc(6, 9.2, 0.9, 0, Math.PI * 2); c.fill()
                    } else if (kind === "unknown") {
                        c.lineWidth = 1.3
                        c.beginPath(); c.arc(6, 6, 5.2, 0, Math.PI * 2); c.stroke()
                        c.beginPath(); c.moveTo(6, 3); c.lineTo(6, 6); c.lineTo(8.3, 7.4); c.stroke()
                    } else {
                        c.beginPath(); c.arc(6, 6, 6, 0, Math.PI * 2); c.fill()
                        c.strokeStyle = "white"
                        c.beginPath()
                        if (kind === "available") {
                            c.moveTo(6, 2.8); c.lineTo(6, 9); c.moveTo(3.4, 6.6); c.lineTo(6, 9.2); c.lineTo(8.6, 6.6)
                        } else {
                            c.moveTo(3.3, 6.2); c.lineTo(5.2, 8.1); c.lineTo(8.8, 4.2)
                        }
                        c.stroke()
                    }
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
