import QtQuick

// The card of due reminders hanging from the top of the screen: one clip in detail with its
// preview, or a short list; Copy (Open for links), Snooze with its menu of times, Done and, after
// Done, Undo for a few seconds; Snooze all and Done all for several.
Rectangle {
    id: root

    required property QtObject card
    // The band at the top of the screen the content keeps clear of (a panel).
    property int topInset: 0

    readonly property var rows: card.rows
    readonly property bool single: rows.length === 1
    readonly property var first: single ? rows[0] : ({})

    width: 440
    implicitHeight: content.implicitHeight + topInset + 10 + 14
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

    // A pill of the card: filled white for the main action, else see-through white; square on the
    // right where it sits against the control beside it.
    component CardButton: Item {
        id: button
        property string label
        property bool primary: false
        property bool joinedRight: false
        signal clicked(point globalPosition)

        implicitWidth: caption.implicitWidth + 24
        implicitHeight: 27
        opacity: area.pressed ? 0.7 : 1
        // White at 0.14 over the card's black, opaque so that the joined corner does not show.
        readonly property color fill: primary ? "white" : "#242424"

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: button.fill
        }
        Rectangle {
            visible: button.joinedRight
            anchors.right: parent.right
            width: 14
            height: parent.height
            color: button.fill
        }
        Text {
            id: caption
            anchors.centerIn: parent
            text: button.label
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: button.primary ? Font.DemiBold : Font.Medium
            color: button.primary ? "black" : "white"
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: (mouse) => button.clicked(button.mapToGlobal(mouse.x, button.height))
        }
    }

    // Inline components do not see this file's ids: the card is handed to them.
    component UndoRow: Row {
        id: undoRow
        property QtObject card
        property string clipId
        spacing: 10
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            ReminderSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                colour: "34c759"
                pointSize: 12
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Done"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "#34c759"
            }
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

    // Snooze for an hour, and beside it the menu of the other times.
    component SnoozeButton: Row {
        id: snooze
        property QtObject card
        property string clipId
        spacing: 1
        CardButton {
            objectName: "snooze"
            label: "Snooze"
            joinedRight: true
            onClicked: snooze.card.snooze(snooze.clipId, "inOneHour")
        }
        Item {
            objectName: "snoozeMenu"
            width: 24
            height: 27
            opacity: chevronArea.pressed ? 0.7 : 1
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: "#242424"
            }
            Rectangle {
                width: 14
                height: parent.height
                color: "#242424"
            }
            ReminderSymbol {
                anchors.centerIn: parent
                name: "chevron.down"
                weight: "bold"
                colour: "ffffff"
                pointSize: 9
            }
            MouseArea {
                id: chevronArea
                anchors.fill: parent
                onClicked: {
                    const at = parent.mapToGlobal(0, parent.height)
                    snooze.card.showSnoozeMenu(snooze.clipId, at.x, at.y)
                }
            }
        }
    }

    // The clip of a one-reminder card: hidden, a picture with a short excerpt, or a longer excerpt.
    component ClipPreviewBox: Rectangle {
        id: preview
        property var row
        width: parent ? parent.width : 0
        implicitHeight: inner.implicitHeight + 20
        radius: 10
        color: Qt.rgba(1, 1, 1, 0.08)
        Item {
            id: inner
            x: 10
            y: 10
            width: parent.width - 20
            implicitHeight: preview.row.sensitive ? hidden.implicitHeight
                          : preview.row.hasPicture ? pictureRow.implicitHeight : longText.implicitHeight
            Row {
                id: hidden
                visible: preview.row.sensitive === true
                spacing: 5
                ReminderSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "lock.fill"
                    colour: "ffffff"
                    opacity: 0.7
                    pointSize: 12
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Clip hidden"
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
            Row {
                id: pictureRow
                visible: preview.row.sensitive !== true && preview.row.hasPicture === true
                width: parent.width
                spacing: 10
                Image {
                    id: picture
                    anchors.verticalCenter: parent.verticalCenter
                    source: pictureRow.visible ? "image://reminder/clip/" + preview.row.id : ""
                    sourceSize: Qt.size(240, 140)
                    width: Math.min(120, implicitWidth / 2)
                    height: Math.min(70, implicitHeight / 2)
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - picture.width - 10
                    text: preview.row.besidePicture || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.75)
                }
            }
            Text {
                id: longText
                objectName: "preview"
                visible: preview.row.sensitive !== true && preview.row.hasPicture !== true
                width: parent.width
                text: preview.row.preview || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.85)
            }
        }
    }

    Column {
        id: content
        x: 18
        y: root.topInset + 10
        width: parent.width - 36
        spacing: 12

        // One reminder.
        Column {
            visible: root.single
            width: parent.width
            spacing: 12

            Row {
                spacing: 6
                width: parent.width
                ReminderSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "alarm.fill"
                    colour: "ffffff"
                    opacity: 0.55
                    pointSize: 11
                }
                Text {
                    objectName: "origin"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 20
                    text: "Reminder · " + (root.first.origin || "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
            }
            Text {
                objectName: "title"
                width: parent.width
                text: root.first.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "white"
            }
            ClipPreviewBox {
                visible: root.single
                row: root.first
            }
            Item {
                width: parent.width
                height: 27
                UndoRow {
                    visible: root.single && root.first.undoable === true
                    card: root.card
                    clipId: root.first.id || ""
                }
                Row {
                    visible: root.single && root.first.undoable !== true
                    spacing: 8
                    PrimaryButtons {
                        card: root.card
                        row: root.first
                    }
                    SnoozeButton {
                        card: root.card
                        clipId: root.first.id || ""
                    }
                }
                CardButton {
                    visible: root.single && root.first.undoable !== true
                    objectName: "done"
                    anchors.right: parent.right
                    label: "Done"
                    onClicked: root.card.done(root.first.id)
                }
            }
        }

        // Several reminders.
        Column {
            visible: !root.single
            width: parent.width
            spacing: 12

            Row {
                spacing: 6
                ReminderSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "alarm.fill"
                    colour: "ffffff"
                    pointSize: 11
                }
                Text {
                    objectName: "heading"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.rows.length + (root.card.whileAway ? " reminders while you were away" : " reminders")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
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
                    label: "Snooze all"
                    onClicked: (at) => root.card.showSnoozeAllMenu(at.x, at.y)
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
