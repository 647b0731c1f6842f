import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The Pinboards pane: the pinboards in order with their clip counts; add, rename, reorder, delete.
Pane {
    id: pane
    required property QtObject model
    padding: 20

    ColumnLayout {
        width: parent.width
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Heading { text: "Pinboards"; Layout.topMargin: 0; Layout.fillWidth: true }
            ToolButton {
                objectName: "newPinboard"
                text: "+"
                ToolTip.visible: hovered
                ToolTip.text: "New pinboard"
                onClicked: {
                    pane.model.adding = true
                    Qt.callLater(function() { newName.forceActiveFocus() })
                }
            }
        }
        RowLayout {
            visible: pane.model.adding
            Layout.fillWidth: true
            spacing: 8
            Label { text: "\u{1F4CC}"; font.pixelSize: 11 }
            TextField {
                id: newName
                objectName: "newPinboardName"
                placeholderText: "Pinboard name"
                text: pane.model.newName
                onTextEdited: pane.model.newName = text
                onAccepted: pane.model.commitNewPinboard()
                Layout.fillWidth: true
            }
            ToolButton { text: "\u2713"; palette.buttonText: "#34c759"; onClicked: pane.model.commitNewPinboard() }
            ToolButton { text: "\u2715"; opacity: 0.65; onClicked: pane.model.adding = false }
        }
        Note {
            objectName: "noPinboards"
            visible: pane.model.boards.length === 0 && !pane.model.adding
            text: "No pinboards yet. Add one with + above, or right-click a clip in the popup → Add to Pinboard."
        }
        Repeater {
            model: pane.model.boards
            // A row takes a board dropped on it: the dropped board moves before it.
            delegate: DropArea {
                id: row
                required property var modelData
                required property int index
                readonly property bool editing: pane.model.editingBoard === modelData.name
                objectName: "pinboard_" + index
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                keys: ["text/plain"]
                onDropped: (drop) => { pane.model.handleDrop(drop.text, row.modelData.name); drop.accept() }

                RowLayout {
                    anchors.fill: parent
                    visible: !row.editing
                    spacing: 8
                    // The handle: the grip, the pin and the name, dragged onto another row. It
                    // takes the room the count and the buttons leave; a long name is cut short.
                    Item {
                        id: handle
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        implicitWidth: grip.implicitWidth + pin.implicitWidth + name.implicitWidth + 16
                        Drag.active: dragArea.drag.active
                        Drag.dragType: Drag.Automatic
                        Drag.mimeData: ({"text/plain": row.modelData.name})
                        Drag.supportedActions: Qt.MoveAction
                        Row {
                            width: handle.width
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 8
                            Label { id: grip; text: "\u2807"; opacity: 0.45; font.pixelSize: 14 }
                            Label { id: pin; text: "\u{1F4CC}"; font.pixelSize: 11; anchors.verticalCenter: grip.verticalCenter }
                            Label {
                                id: name
                                objectName: "pinboardName"
                                text: row.modelData.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                width: Math.max(0, handle.width - grip.width - pin.width - 16)
                                anchors.verticalCenter: grip.verticalCenter
                            }
                        }
                        MouseArea {
                            id: dragArea
                            anchors.fill: parent
                            drag.target: handle
                            cursorShape: drag.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                        }
                    }
                    Label { text: row.modelData.count; font.pixelSize: 11; font.family: "monospace"; opacity: 0.65 }
                    ToolButton {
                        objectName: "renamePinboard"
                        text: "\u270E"
                        opacity: 0.65
                        onClicked: pane.model.startRename(row.modelData.name)
                    }
                    ToolButton {
                        objectName: "deletePinboard"
                        text: "\u{1F5D1}"
                        opacity: 0.65
                        onClicked: pane.model.deletePinboard(row.modelData.name)
                    }
                }
                RowLayout {
                    anchors.fill: parent
                    visible: row.editing
                    spacing: 8
                    Label { text: "\u{1F4CC}"; font.pixelSize: 11 }
                    TextField {
                        id: rename
                        objectName: "renamePinboardName"
                        placeholderText: "Name"
                        text: pane.model.editingName
                        onTextEdited: pane.model.editingName = text
                        onAccepted: pane.model.commitRename(row.modelData.name)
                        onVisibleChanged: if (visible) Qt.callLater(function() { rename.forceActiveFocus() })
                        Layout.fillWidth: true
                    }
                    ToolButton { text: "\u2713"; palette.buttonText: "#34c759"; onClicked: pane.model.commitRename(row.modelData.name) }
                    ToolButton { text: "\u2715"; opacity: 0.65; onClicked: pane.model.cancelRename() }
                }
            }
        }
        Note {
            visible: pane.model.boards.length >= 2
            text: "Drag the \u2807 handle to reorder — the top board shows first in the popup."
        }
    }
}
