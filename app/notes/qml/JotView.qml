import QtQuick
import QtQuick.Controls
import "qrc:/morvel/shell"

// The jot for one clip just copied: the note, a line with its reminder (or the time found in the
// note, or when it was copied before), the pinboard row with the clock, and the countdown bar
// along the bottom. A press on the background drags the panel.
PanelTransitionContent {
    id: root

    required property QtObject view
    // The window's colour where it cannot be see-through.
    readonly property color fill: style.panelFill

    width: 271
    height: 93
    transition: view.transition
    slideFrom: view.slideFrom

    JotStyle { id: style }

    Shortcut {
        sequences: ["Escape"]
        onActivated: root.view.escape()
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: style.panelFill

        MouseArea {
            anchors.fill: parent
            onPressed: root.view.beginMove()
            onPositionChanged: root.view.move()
            onReleased: root.view.endMove()
        }

        Column {
            anchors.fill: parent

            // The note, taking what the other rows leave.
            Item {
                id: noteArea
                width: parent.width
                height: parent.height - (info.visible ? info.height : 0) - row.height

                // A click gives the note the keyboard; a press that moves drags the panel.
                MouseArea {
                    property point pressedAt
                    property bool dragging: false
                    anchors.fill: parent
                    onPressed: (mouse) => {
                        pressedAt = Qt.point(mouse.x, mouse.y)
                        dragging = false
                    }
                    onPositionChanged: (mouse) => {
                        if (!dragging && Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) > 4) {
                            dragging = true
                            root.view.beginMove()
                        }
                        if (dragging)
                            root.view.move()
                    }
                    onReleased: if (dragging) root.view.endMove()
                    onClicked: if (!dragging) root.view.clickNote()
                }
                Text {
                    objectName: "placeholder"
                    x: 16
                    y: 14
                    visible: note.length === 0
                    text: "Add your notes :)"
                    font.family: style.fontFamily
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.45)
                }
                TextEdit {
                    id: note
                    objectName: "note"
                    x: 16
                    y: 14
                    width: parent.width - 32
                    // One line beside an information line, else two.
                    height: Math.min(contentHeight, fontInfo.lineSpacing * (info.visible ? 1 : 2))
                    clip: true
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.family: style.fontFamily
                    font.pixelSize: 12
                    color: Qt.rgba(1, 1, 1, 0.85)
                    selectionColor: Qt.rgba(style.accent.r, style.accent.g, style.accent.b, 0.45)
                    cursorDelegate: Rectangle { width: 1.5; color: style.accent; visible: note.cursorVisible }
                    Component.onCompleted: text = root.view.note
                    onTextChanged: root.view.edit(text)
                    onActiveFocusChanged: root.view.focused = activeFocus
                    Keys.onReturnPressed: (event) => root.view.submit()
                    Keys.onEnterPressed: (event) => root.view.submit()
                    Keys.onTabPressed: (event) => { event.accepted = root.view.tab() }

                    FontMetrics { id: fontInfo; font: note.font }
                    Connections {
                        target: root.view
                        function onFocusNoteRequested() { note.forceActiveFocus() }
                    }
                }
            }

            // The information line.
            Item {
                id: info
                objectName: "infoLine"
                width: parent.width
                height: 24
                visible: root.view.infoKind.length > 0

                // The clip's reminder, with its remove button.
                Rectangle {
                    objectName: "reminderChip"
                    visible: root.view.infoKind === "reminder"
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -3
                    width: reminderRow.implicitWidth + 16
                    height: reminderRow.implicitHeight + 4
                    radius: height / 2
                    color: style.accent

                    Row {
                        id: reminderRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 5
                        ReminderSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "alarm.fill"
                            colour: "ffffff"
                            pointSize: 9
                        }
                        Text {
                            objectName: "reminderLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.view.infoKind === "reminder" ? root.view.infoText : ""
                            textFormat: Text.PlainText
                            font.family: style.fontFamily
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Item {
                            objectName: "removeReminder"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 14
                            height: 14
                            ReminderSymbol {
                                anchors.centerIn: parent
                                name: "xmark"
                                weight: "bold"
                                colour: "ffffff"
                                pointSize: 8
                            }
                            MouseArea {
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: root.view.removeReminder()
                                ToolTip.visible: containsMouse
                                ToolTip.text: "Remove reminder"
                                ToolTip.delay: 600
                            }
                        }
                    }
                }

                // The time found in the note, offered with Tab.
                Item {
                    objectName: "suggestionChip"
                    visible: root.view.infoKind === "suggestion"
                    anchors.fill: parent

                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: root.view.acceptSuggestion()
                        ToolTip.visible: containsMouse && root.view.infoKind === "suggestion"
                        ToolTip.text: root.view.suggestionHelp
                        ToolTip.delay: 600
                    }
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.verticalCenterOffset: -3
                        spacing: 6

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: pill.implicitWidth + 14
                            height: pill.implicitHeight + 4
                            radius: height / 2
                            color: "transparent"
                            border.width: 1
                            border.color: Qt.rgba(style.accent.r, style.accent.g, style.accent.b, 0.7)
                            Row {
                                id: pill
                                x: 7
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                ReminderSymbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "alarm"
                                    weight: "bold"
                                    colour: "6c6cf8"
                                    pointSize: 9
                                }
                                Text {
                                    objectName: "suggestionLabel"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: root.view.infoKind === "suggestion" ? root.view.infoText : ""
                                    textFormat: Text.PlainText
                                    font.family: style.fontFamily
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                    color: style.accent
                                }
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Tab to set"
                            font.family: style.fontFamily
                            font.pixelSize: 10
                            color: Qt.rgba(1, 1, 1, 0.4)
                        }
                        Rectangle {
                            objectName: "newBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            // Shown until the first badge leaves the screen.
                            property bool shown: root.view.infoKind === "suggestion" && root.view.showsNewBadge
                            visible: shown
                            width: badgeText.implicitWidth + 8
                            height: badgeText.implicitHeight + 2
                            radius: height / 2
                            color: style.accent
                            onShownChanged: if (!shown) root.view.newBadgeGone()
                            Component.onDestruction: if (shown) root.view.newBadgeGone()
                            Text {
                                id: badgeText
                                anchors.centerIn: parent
                                text: "New"
                                font.family: style.fontFamily
                                font.pixelSize: 8
                                font.bold: true
                                color: "white"
                            }
                        }
                    }
                }

                // The copy repeated a clip kept before, or the note came back from a Morvel that
                // ended with the jot open.
                Row {
                    objectName: "alreadyCopied"
                    visible: root.view.infoKind === "alreadyCopied" || root.view.infoKind === "recovered"
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -3
                    spacing: 5
                    opacity: 0.32
                    ReminderSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "clock.arrow.circlepath"
                        weight: "bold"
                        colour: "ffffff"
                        pointSize: 9
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, info.width - 50)
                        text: root.view.infoKind === "alreadyCopied" || root.view.infoKind === "recovered"
                              ? root.view.infoText : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: style.fontFamily
                        font.pixelSize: 11
                        color: "white"
                    }
                }
            }

            // The pinboard row, or the row that names a new pinboard. Its bottom corners are the
            // panel's; the top ones are squared off.
            Rectangle {
                id: row
                width: parent.width
                height: 34
                radius: 14
                color: style.rowFill

                Rectangle {
                    width: parent.width
                    height: parent.radius
                    color: parent.color
                }

                Row {
                    objectName: "boardPickerRow"
                    visible: !root.view.creatingBoard
                    anchors.fill: parent

                    Item {
                        id: picker
                        objectName: "boardPicker"
                        width: parent.width - 41
                        height: parent.height
                        Text {
                            objectName: "boardLabel"
                            x: 16
                            width: parent.width - 16 - 12 - chevron.width - 8
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.view.board.length > 0 ? root.view.board : "Select pinboards"
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: style.fontFamily
                            font.pixelSize: 12
                            color: Qt.rgba(1, 1, 1, root.view.board.length > 0 ? 0.85 : 0.45)
                        }
                        ReminderSymbol {
                            id: chevron
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.down"
                            weight: "bold"
                            colour: "ffffff"
                            opacity: 0.6
                            pointSize: 10
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                const at = picker.mapToGlobal(0, 0)
                                root.view.popPinboardMenu(at.x, at.y)
                            }
                        }
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1
                        height: 18
                        color: Qt.rgba(1, 1, 1, 0.08)
                    }
                    Item {
                        id: clock
                        objectName: "clockButton"
                        width: 40
                        height: parent.height
                        ReminderSymbol {
                            anchors.centerIn: parent
                            name: root.view.hasReminder ? "alarm.fill" : "alarm"
                            colour: root.view.hasReminder ? "ff9500" : "ffffff"
                            opacity: root.view.hasReminder ? 1 : 0.6
                            pointSize: 12
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                const at = clock.mapToGlobal(0, 0)
                                root.view.popClockMenu(at.x, at.y)
                            }
                        }
                    }
                }

                Row {
                    objectName: "newBoardRow"
                    visible: root.view.creatingBoard
                    x: 16
                    width: parent.width - 32
                    height: parent.height
                    spacing: 6

                    ReminderSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "pin.fill"
                        colour: "ffffff"
                        opacity: 0.6
                        pointSize: 10
                    }
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 12 - 18 - add.width
                        height: boardName.implicitHeight
                        Text {
                            visible: boardName.length === 0
                            text: "New pinboard name"
                            font.family: style.fontFamily
                            font.pixelSize: 12
                            color: Qt.rgba(1, 1, 1, 0.45)
                        }
                        TextInput {
                            id: boardName
                            objectName: "boardName"
                            width: parent.width
                            clip: true
                            font.family: style.fontFamily
                            font.pixelSize: 12
                            color: Qt.rgba(1, 1, 1, 0.9)
                            selectionColor: Qt.rgba(style.accent.r, style.accent.g, style.accent.b, 0.45)
                            cursorDelegate: Rectangle { width: 1.5; color: style.accent; visible: boardName.cursorVisible }
                            onAccepted: root.view.createBoard(text)
                            Connections {
                                target: root.view
                                function onFocusBoardFieldRequested() {
                                    boardName.text = ""
                                    boardName.forceActiveFocus()
                                }
                            }
                        }
                    }
                    Text {
                        id: add
                        objectName: "addBoard"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Add"
                        font.family: style.fontFamily
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: style.accent
                        opacity: boardName.text.trim().length > 0 ? 1 : 0.4
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -4
                            onClicked: root.view.createBoard(boardName.text)
                        }
                    }
                }
            }
        }

        // The countdown, along the bottom edge; gone while the user writes.
        Rectangle {
            objectName: "countdown"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: parent.width * root.view.barFraction
            height: 4
            color: style.accent
            opacity: root.view.typing || root.view.focused ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
        }
    }
}
