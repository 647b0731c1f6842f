import QtQuick

// The move prompt's content: Morvel's icon with an arrow into the Applications folder, the title,
// why, "Move to Applications" (Return) and the quiet choice (Escape). `answer.choose(move)` ends it.
Rectangle {
    id: view

    required property QtObject answer
    required property string title
    required property string subtitle
    required property string quietTitle
    required property string appIcon
    required property string folderIcon

    width: 540
    height: 400
    color: "white"

    // Dragging the background moves the window; a click stays a click.
    WindowDragArea {
        anchors.fill: parent
    }

    Column {
        anchors.centerIn: parent
        spacing: 0

        Item { width: 1; height: 28 }

        Row {
            id: illustration
            property bool nudge: false
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 26
            Accessible.role: Accessible.Graphic
            Accessible.name: "Morvel moving into the Applications folder"

            Item {
                width: 92; height: 92
                visible: view.appIcon !== ""
                Image { anchors.centerIn: parent; width: 80; height: 80; source: view.appIcon; cache: false; smooth: true; mipmap: true }
            }
            Item {
                width: 92; height: 92
                Text {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: illustration.nudge ? 6 : -6
                    text: "\u2192"
                    font.pixelSize: 30
                    font.bold: true
                    color: Qt.rgba(0.424, 0.424, 0.973, 1)
                    Behavior on anchors.horizontalCenterOffset {
                        NumberAnimation { duration: 900; easing.type: Easing.InOutSine }
                    }
                }
            }
            Item {
                width: 92; height: 92
                Image { anchors.centerIn: parent; width: 92; height: 92; source: view.folderIcon; cache: false; smooth: true; mipmap: true }
            }

            // Back and forth for as long as the prompt shows.
            Timer {
                interval: 900
                running: true
                repeat: true
                triggeredOnStart: true
                onTriggered: illustration.nudge = !illustration.nudge
            }
        }

        Item { width: 1; height: 26 }

        OnboardingTitle {
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.title
            size: 26
        }

        Item { width: 1; height: 10 }

        OnboardingSubtitle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 430
            text: view.subtitle
        }

        Item { width: 1; height: 26 }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            PillButton {
                anchors.horizontalCenter: parent.horizontalCenter
                title: "Move to Applications"
                minWidth: 220
                onClicked: view.answer.choose(true)
            }
            QuietLink {
                anchors.horizontalCenter: parent.horizontalCenter
                title: view.quietTitle
                onClicked: view.answer.choose(false)
            }
        }

        Item { width: 1; height: 30 }
    }

    Shortcut { sequences: ["Return", "Enter"]; onActivated: view.answer.choose(true) }
    Shortcut { sequence: "Escape"; onActivated: view.answer.choose(false) }
}
