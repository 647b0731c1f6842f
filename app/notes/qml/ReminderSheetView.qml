import QtQuick
import "../shell"

// The sheet for one clip's reminder: the clip, its note, a day on the month grid and a time, or a
// quick time, and when the clip comes back; Cancel and Set Reminder.
Rectangle {
    id: root

    required property QtObject model
    required property QtObject sheet
    property bool hasPicture: false

    // The colours of the sheet's words and of the window behind it where nothing is see-through.
    readonly property color ink: "#1d1d1f"
    readonly property color quiet: Qt.rgba(0.114, 0.114, 0.122, 0.68)
    readonly property color faint: Qt.rgba(0.114, 0.114, 0.122, 0.42)
    readonly property color accent: "#1f6fe5"
    readonly property color orange: "#e8790c"
    readonly property color fill: "#ededee"

    width: 540
    implicitHeight: layout.implicitHeight + 40
    radius: 26
    color: Qt.rgba(0.93, 0.93, 0.935, 0.97)
    border.color: Qt.rgba(0, 0, 0, 0.14)
    border.width: 1

    // The rounded panels the sheet's parts sit in.
    component Inset: Rectangle {
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.05)
        border.color: Qt.rgba(0, 0, 0, 0.12)
        border.width: 1
    }
    component SheetButton: Rectangle {
        id: button
        property string label
        property bool prominent: false
        signal clicked
        implicitWidth: Math.max(caption.implicitWidth + 32, 84)
        implicitHeight: 30
        radius: 7
        opacity: enabled ? 1 : 0.45
        // (An inline component does not see the file's ids: the sheet's colours are repeated here.)
        readonly property color accent: "#1f6fe5"
        color: prominent ? (area.pressed ? Qt.darker(accent, 1.15) : accent) : (area.pressed ? "#dcdcde" : "white")
        border.color: prominent ? Qt.darker(accent, 1.1) : Qt.rgba(0, 0, 0, 0.18)
        border.width: 1
        Text {
            id: caption
            anchors.centerIn: parent
            text: button.label
            font.pixelSize: 13
            font.weight: button.prominent ? Font.DemiBold : Font.Normal
            color: button.prominent ? "white" : "#1d1d1f"
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    // Dragging the background moves the sheet; a click stays a click.
    WindowDragArea {
        objectName: "background"
        anchors.fill: parent
    }

    Shortcut {
        sequences: ["Escape"]
        onActivated: root.sheet.close()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !root.model.isInThePast && !note.activeFocus && !timeField.typing
        onActivated: root.sheet.commit()
    }

    Column {
        id: layout
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 0

        // Header.
        Row {
            spacing: 8
            height: 20
            ReminderSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "alarm.fill"
                colour: "e8790c"
                pointSize: 14
            }
            Text {
                objectName: "heading"
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.heading
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: root.ink
            }
        }
        Item { width: 1; height: 14 }

        // The clip.
        Inset {
            width: parent.width
            height: clipRow.implicitHeight + 16
            Row {
                id: clipRow
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 10
                Item {
                    width: 36
                    height: 36
                    Image {
                        anchors.fill: parent
                        visible: root.hasPicture
                        source: root.hasPicture ? "image://reminder/clip/0" : ""
                        sourceSize: Qt.size(72, 72)
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                    }
                    ReminderSymbol {
                        anchors.centerIn: parent
                        visible: !root.hasPicture
                        name: root.model.clipSymbol
                        pointSize: 15
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 46
                    spacing: 2
                    Text {
                        objectName: "clipTitle"
                        width: parent.width
                        text: root.model.clipTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: root.ink
                    }
                    Text {
                        objectName: "clipDetail"
                        width: parent.width
                        text: root.model.clipDetail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: 11
                        color: root.quiet
                    }
                }
            }
        }
        Item { width: 1; height: 8 }

        // The note.
        Inset {
            width: parent.width
            height: 32
            ReminderSymbol {
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "note.text"
            }
            TextInput {
                id: note
                objectName: "note"
                x: 33
                width: parent.width - 43
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.note
                focus: true
                clip: true
                font.pixelSize: 13
                color: root.ink
                selectByMouse: true
                selectionColor: Qt.rgba(0.12, 0.44, 0.9, 0.35)
                selectedTextColor: root.ink
                Keys.onTabPressed: timeField.focusField()
                onTextEdited: root.model.note = text
                onAccepted: root.sheet.commit()
                Text {
                    visible: note.text.length === 0
                    text: "What's it for? e.g. reply to Sam"
                    font: note.font
                    color: root.faint
                }
            }
        }

        Text {
            topPadding: 18
            bottomPadding: 8
            leftPadding: 2
            text: "When"
            font.pixelSize: 11
            font.weight: Font.Medium
            color: root.quiet
        }

        Row {
            width: parent.width
            spacing: 12

            // The month and the time.
            Inset {
                id: left
                width: 244
                height: grid.implicitHeight + 20 + 1 + 38
                MonthGridView {
                    id: grid
                    x: 10
                    y: 12
                    width: parent.width - 20
                    grid: root.model.grid
                    ink: root.ink
                    quiet: root.quiet
                    faint: root.faint
                    accent: root.accent
                }
                Rectangle {
                    y: grid.y + grid.implicitHeight + 8
                    width: parent.width
                    height: 1
                    color: Qt.rgba(0, 0, 0, 0.1)
                }
                Item {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 38
                    ReminderSymbol {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "clock"
                    }
                    Text {
                        x: 35
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Time"
                        font.pixelSize: 13
                        color: root.ink
                    }
                    TimeField {
                        id: timeField
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        model: root.model
                        sheet: root.sheet
                        ink: root.ink
                        next: grid
                    }
                }
            }

            // Quick times and the result.
            Column {
                id: right
                width: parent.width - left.width - 12
                spacing: 12
                Inset {
                    width: parent.width
                    height: quick.implicitHeight
                    Column {
                        id: quick
                        width: parent.width
                        Repeater {
                            model: root.model.quickTimes
                            Item {
                                id: row
                                required property var modelData
                                required property int index
                                width: quick.width
                                height: 36
                                objectName: "quick-" + modelData.kind
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    radius: row.index === 0 || row.index === root.model.quickTimes.length - 1 ? 11 : 0
                                    color: row.modelData.chosen ? Qt.rgba(0.12, 0.44, 0.9, 0.22) : "transparent"
                                }
                                Text {
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.modelData.title
                                    font.pixelSize: 13
                                    font.weight: row.modelData.chosen ? Font.DemiBold : Font.Normal
                                    color: root.ink
                                }
                                Text {
                                    anchors.right: check.left
                                    anchors.rightMargin: 6
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: row.modelData.time
                                    font.pixelSize: 11
                                    color: row.modelData.chosen ? root.ink : root.quiet
                                }
                                ReminderSymbol {
                                    id: check
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "checkmark"
                                    weight: "bold"
                                    colour: "1f6fe5"
                                    pointSize: 10
                                    opacity: row.modelData.chosen ? 1 : 0
                                }
                                Rectangle {
                                    visible: row.index < root.model.quickTimes.length - 1
                                    x: 12
                                    anchors.bottom: parent.bottom
                                    width: parent.width - 12
                                    height: 1
                                    color: Qt.rgba(0, 0, 0, 0.1)
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: root.model.apply(row.modelData.kind)
                                }
                            }
                        }
                    }
                }
                Inset {
                    width: parent.width
                    height: Math.max(result.implicitHeight + 24, left.height - quick.implicitHeight - 12)
                    Column {
                        id: result
                        x: 12
                        y: 12
                        width: parent.width - 24
                        spacing: 3
                        Text {
                            objectName: "resultHeading"
                            text: root.model.isInThePast ? "That time has passed" : "Morvel brings it back"
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: root.model.isInThePast ? root.orange : root.quiet
                        }
                        Text {
                            visible: root.model.isInThePast
                            text: "Pick a later day or time."
                            font.pixelSize: 13
                            color: root.ink
                        }
                        Text {
                            objectName: "resultDay"
                            visible: !root.model.isInThePast
                            width: parent.width
                            text: root.model.resultDay
                            font.pixelSize: 15
                            font.weight: Font.DemiBold
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                            maximumLineCount: 1
                            color: root.ink
                        }
                        Text {
                            objectName: "resultTime"
                            visible: !root.model.isInThePast
                            text: root.model.resultTime
                            font.pixelSize: 13
                            color: root.ink
                        }
                        Text {
                            visible: !root.model.isInThePast
                            topPadding: 1
                            text: root.model.resultRelative
                            font.pixelSize: 11
                            color: root.quiet
                        }
                    }
                }
            }
        }

        Item { width: 1; height: 18 }
        Item {
            width: parent.width
            height: 30
            Row {
                anchors.right: parent.right
                spacing: 10
                SheetButton {
                    objectName: "cancel"
                    label: "Cancel"
                    onClicked: root.sheet.close()
                }
                SheetButton {
                    objectName: "set"
                    label: "Set Reminder"
                    prominent: true
                    enabled: !root.model.isInThePast
                    onClicked: root.sheet.commit()
                }
            }
        }
    }
}
