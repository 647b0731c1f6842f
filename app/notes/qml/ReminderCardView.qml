import QtQuick

// The card of due reminders hanging from the top of the screen: one clip in detail or a short
// list, with Copy (Open for links), Snooze, Done and, after Done, Undo for a few seconds.
Rectangle {
    id: root

    required property QtObject card

    readonly property var rows: card.rows
    readonly property bool single: rows.length === 1

    width: 440
    implicitHeight: content.implicitHeight + 10 + 14
    color: "transparent"

    // It hangs from the top edge: square at the top, round at the bottom.
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: "black"
    }
    Rectangle {
        width: parent.width
        height: 20
        color: "black"
    }

    HoverHandler {
        onHoveredChanged: root.card.hovering = hovered
    }

    component CardButton: Rectangle {
        id: button
        property string label
        property bool primary: false
        signal clicked

        implicitWidth: caption.implicitWidth + 24
        implicitHeight: 27
        radius: 14
        color: primary ? (area.pressed ? "#d9d9d9" : "white") : Qt.rgba(1, 1, 1, area.pressed ? 0.24 : 0.14)

        Text {
            id: caption
            anchors.centerIn: parent
            text: button.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: button.primary ? "black" : "white"
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    // Inline components do not see this file's ids: the card is handed to them.
    component UndoRow: Row {
        id: undoRow
        property QtObject card
        property string clipId
        spacing: 10
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2713 Done"
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.7)
        }
        CardButton {
            objectName: "undo"
            label: "Undo"
            onClicked: undoRow.card.undo(undoRow.clipId)
        }
    }

    component PrimaryButtons: Row {
        id: primaryButtons
        property QtObject card
        property var row
        spacing: 8
        CardButton {
            visible: primaryButtons.row.isLink === true
            objectName: "open"
            label: "Open"
            primary: true
            onClicked: primaryButtons.card.open(primaryButtons.row.id)
        }
        CardButton {
            objectName: "copy"
            label: "Copy"
            primary: primaryButtons.row.isLink !== true
            onClicked: primaryButtons.card.copy(primaryButtons.row.id)
        }
    }

    Column {
        id: content
        x: 18
        y: 10
        width: parent.width - 36
        spacing: 12

        // One reminder.
        Column {
            visible: root.single
            width: parent.width
            spacing: 12

            Text {
                text: "\u23F0 Reminder"
                font.pixelSize: 11
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.55)
            }
            Text {
                objectName: "title"
                width: parent.width
                text: root.single ? root.rows[0].title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                visible: root.single && root.rows[0].detail !== ""
                width: parent.width
                text: root.single ? root.rows[0].detail : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.7)
            }
            Item {
                width: parent.width
                height: 27
                UndoRow {
                    visible: root.single && root.rows[0].undoable
                    card: root.card
                    clipId: root.single ? root.rows[0].id : ""
                }
                Row {
                    visible: root.single && !root.rows[0].undoable
                    spacing: 8
                    PrimaryButtons {
                        card: root.card
                        row: root.single ? root.rows[0] : ({})
                    }
                    CardButton {
                        objectName: "snooze"
                        label: "Snooze"
                        onClicked: root.card.snooze(root.rows[0].id, "inOneHour")
                    }
                }
                CardButton {
                    visible: root.single && !root.rows[0].undoable
                    objectName: "done"
                    anchors.right: parent.right
                    label: "Done"
                    onClicked: root.card.done(root.rows[0].id)
                }
            }
        }

        // Several reminders.
        Column {
            visible: !root.single
            width: parent.width
            spacing: 12

            Text {
                objectName: "heading"
                text: "\u23F0 " + root.rows.length
                      + (root.card.whileAway ? " reminders while you were away" : " reminders")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: "white"
            }
            Column {
                width: parent.width
                spacing: 8
                Repeater {
                    model: root.single ? [] : root.rows.slice(0, 3)
                    Item {
                        required property var modelData
                        width: parent.width
                        height: Math.max(texts.implicitHeight, 27)
                        Column {
                            id: texts
                            anchors.left: parent.left
                            anchors.right: actions.left
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Text {
                                width: parent.width
                                text: modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                color: "white"
                            }
                            Text {
                                visible: modelData.detail !== ""
                                width: parent.width
                                text: modelData.detail
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: 11
                                color: Qt.rgba(1, 1, 1, 0.6)
                            }
                        }
                        Row {
                            id: actions
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            UndoRow {
                                visible: modelData.undoable
                                card: root.card
                                clipId: modelData.id
                            }
                            PrimaryButtons {
                                visible: !modelData.undoable
                                card: root.card
                                row: modelData
                            }
                            CardButton {
                                visible: !modelData.undoable
                                label: "Done"
                                onClicked: root.card.done(modelData.id)
                            }
                        }
                    }
                }
                Text {
                    visible: root.rows.length > 3
                    text: "and " + (root.rows.length - 3) + " more"
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.7)
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.card.showMore()
                    }
                }
            }
            Item {
                width: parent.width
                height: 27
                CardButton {
                    objectName: "snoozeAll"
                    label: "Snooze all 1 hour"
                    onClicked: root.card.snoozeAll("inOneHour")
                }
                CardButton {
                    objectName: "doneAll"
                    anchors.right: parent.right
                    label: "Done all"
                    onClicked: root.card.doneAll()
                }
            }
        }
    }
}
