import QtQuick

// The hover rehearsal at the top centre of the screen: the zone, filling from the top while the
// pointer rests in it, green when Morvel would open and orange when the pointer left too soon;
// below it a small pill, or a miniature of the popup at the moment it would open. `rehearsal` is
// the HoverRehearsalModel it draws.
Item {
    id: root
    required property QtObject rehearsal

    width: 820
    height: 250

    readonly property color accent: "#6c6cf8"
    readonly property color green: "#34c759"
    readonly property color orange: "#ff9500"
    readonly property string phase: rehearsal.state
    readonly property color tint: phase === "wouldOpen" ? green : phase === "passedThrough" ? orange : accent
    readonly property real fill: phase === "wouldOpen" ? 1 : phase === "countingDown" ? rehearsal.progress : 0

    function faded(colour, alpha) { return Qt.rgba(colour.r, colour.g, colour.b, alpha) }

    // The zone: square against the top edge, rounded below.
    Item {
        objectName: "zone"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.rehearsal.zoneWidth
        height: root.rehearsal.zoneHeight
        HangingShape { anchors.fill: parent; radius: 8; color: root.faded(root.tint, 0.18) }
        HangingShape {
            width: parent.width
            height: parent.height * root.fill
            radius: 8
            color: root.faded(root.tint, 0.45)
        }
        // The outline: a rounded frame whose top corners are squared off.
        Item {
            anchors.fill: parent
            clip: true
            Rectangle {
                width: parent.width
                height: parent.height + 8
                y: -8
                radius: 8
                color: "transparent"
                border.color: root.tint
                border.width: 1.5
            }
        }
        Rectangle { width: parent.width; height: 1.5; color: root.tint }
        Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
    }

    Item {
        id: feedback
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.rehearsal.feedbackTop
        width: parent.width
        height: parent.height - y

        FeedbackPill {
            objectName: "idlePill"
            shown: root.phase === "idle"
            tint: root.accent
            pillWidth: 170
            nudging: true
            Row {
                anchors.centerIn: parent
                spacing: 5
                Text { text: "\u2191"; color: root.accent; font.family: "Inter"; font.pixelSize: 12; font.weight: Font.DemiBold }
                Text { text: "Hover here to try it"; color: root.accent; font.family: "Inter"; font.pixelSize: 12; font.weight: Font.DemiBold }
            }
        }
        FeedbackPill {
            objectName: "countingPill"
            shown: root.phase === "countingDown"
            tint: root.accent
            pillWidth: 150
            Row {
                anchors.centerIn: parent
                spacing: 7
                ProgressRing {
                    anchors.verticalCenter: parent.verticalCenter
                    progress: root.rehearsal.progress
                    tint: root.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Hold it there\u2026"
                    color: root.accent
                    font.family: "Inter"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
        FeedbackPill {
            objectName: "passedPill"
            shown: root.phase === "passedThrough"
            tint: root.orange
            pillWidth: 220
            Row {
                anchors.centerIn: parent
                spacing: 5
                Text { text: "\u270B"; color: root.orange; font.family: "Inter"; font.pixelSize: 12 }
                Text { text: "Too quick, so it stayed shut"; color: root.orange; font.family: "Inter"; font.pixelSize: 12; font.weight: Font.DemiBold }
            }
        }

        // The popup in small, at the moment it would open.
        Item {
            objectName: "miniature"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 290
            height: 118
            transformOrigin: Item.Top
            opacity: root.phase === "wouldOpen" ? 1 : 0
            scale: root.phase === "wouldOpen" ? 1 : 0.82
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 220 } }
            Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutBack } }

            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 6
                anchors.bottomMargin: -6
                radius: 16
                color: Qt.rgba(0, 0, 0, 0.08)
            }
            Rectangle {
                anchors.fill: parent
                radius: 16
                color: "white"
                border.color: Qt.rgba(0, 0, 0, 0.08)
            }
            Column {
                anchors.centerIn: parent
                spacing: 10
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        radius: 8
                        color: root.green
                        Text { anchors.centerIn: parent; text: "\u2713"; color: "white"; font.family: "Inter"; font.pixelSize: 11; font.bold: true }
                    }
                    Text {
                        text: "Morvel would open now"
                        color: root.green
                        font.family: "Inter"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    Repeater {
                        model: 5
                        Rectangle { width: 44; height: 50; radius: 5; color: Qt.rgba(0, 0, 0, 0.06) }
                    }
                }
            }
        }
    }
}
