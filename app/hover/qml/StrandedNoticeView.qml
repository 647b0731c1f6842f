import QtQuick

// The stranded-screen question: a title, a line under it, and three capsule buttons, the last at
// the trailing edge. `notice` is the StrandedNotice it draws and answers.
Item {
    id: root

    required property QtObject notice

    width: 440
    implicitHeight: column.implicitHeight + root.notice.topInset + 10 + 14

    // Black, with square top corners and rounded bottom ones.
    Rectangle {
        anchors.fill: parent
        color: "black"
        radius: 18
        Rectangle {
            width: parent.width
            height: parent.radius
            color: "black"
        }
    }

    Column {
        id: column
        x: 18
        y: root.notice.topInset + 10
        width: root.width - 36
        spacing: 10

        Column {
            spacing: 3
            Text {
                text: "Your Morvel screen is closed."
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                text: "Open Morvel by hovering on this screen instead?"
                textFormat: Text.PlainText
                font.family: "Inter"
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.7)
            }
        }

        Item {
            width: parent.width
            height: useThis.implicitHeight

            Row {
                spacing: 8
                NoticeButton {
                    id: useThis
                    objectName: "useThis"
                    title: "Use this screen"
                    primary: true
                    onClicked: root.notice.useThis()
                }
                NoticeButton {
                    objectName: "useEvery"
                    title: "Every screen"
                    onClicked: root.notice.useEvery()
                }
            }
            NoticeButton {
                objectName: "notNow"
                anchors.right: parent.right
                title: "Not now"
                onClicked: root.notice.notNow()
            }
        }
    }
}
