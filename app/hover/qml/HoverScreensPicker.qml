import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// On which screens resting at the top opens Morvel: a radio row per offered choice, the screens to
// tick while choosing, and a warning while hovering is paused. `picker` is the HoverScreensPicker
// it draws and tells.
ColumnLayout {
    id: root
    required property QtObject picker
    spacing: 8

    Label { text: "Open by hovering on"; textFormat: Text.PlainText }

    ColumnLayout {
        Layout.leftMargin: 4
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.picker.choices
            delegate: AbstractButton {
                id: choice
                required property var modelData
                objectName: "choice_" + modelData.name
                Layout.fillWidth: true
                topPadding: 2
                bottomPadding: 2
                checkable: false
                Accessible.name: modelData.title
                Accessible.role: Accessible.RadioButton
                Accessible.checked: modelData.current
                onClicked: root.picker.choose(modelData.name)
                background: Item {}
                contentItem: RowLayout {
                    spacing: 8
                    Rectangle {
                        implicitWidth: 16
                        implicitHeight: 16
                        radius: 8
                        color: choice.modelData.current ? palette.highlight
                                                        : Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.08)
                        border.width: 1
                        border.color: choice.modelData.current ? palette.highlight
                                                               : Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.25)
                        Rectangle {
                            visible: choice.modelData.current
                            anchors.centerIn: parent
                            width: 6
                            height: 6
                            radius: 3
                            color: "white"
                        }
                    }
                    Label { text: choice.modelData.title; textFormat: Text.PlainText }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }

    ColumnLayout {
        objectName: "screens"
        visible: root.picker.choosing
        Layout.leftMargin: 20
        Layout.fillWidth: true
        spacing: 4
        Repeater {
            model: root.picker.rows
            delegate: RowLayout {
                id: screen
                required property var modelData
                objectName: "screen_" + modelData.id
                spacing: 6
                CheckBox {
                    objectName: "tick"
                    checked: screen.modelData.ticked
                    text: screen.modelData.label
                    opacity: screen.modelData.connected ? 1 : 0.6
                    onToggled: {
                        root.picker.setTicked(screen.modelData.id, checked)
                        checked = Qt.binding(() => screen.modelData.ticked)
                    }
                }
                Label {
                    visible: !screen.modelData.connected
                    text: "not connected"
                    font.pixelSize: 11
                    opacity: 0.45
                }
                HoverHandler {
                    onHoveredChanged: if (hovered) root.picker.pointAt(screen.modelData.id)
                }
            }
        }
        Label {
            visible: root.picker.hintShown
            text: "Point at a screen's name and its spot flashes on that screen."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            font.pixelSize: 11
            opacity: 0.65
        }
    }

    RowLayout {
        objectName: "paused"
        visible: root.picker.paused
        Layout.fillWidth: true
        spacing: 5
        // A pause sign in a ring.
        Rectangle {
            implicitWidth: 13
            implicitHeight: 13
            radius: 6.5
            color: "transparent"
            border.color: "#ff9500"
            border.width: 1.2
            Row {
                anchors.centerIn: parent
                spacing: 2
                Rectangle { width: 1.5; height: 5; color: "#ff9500" }
                Rectangle { width: 1.5; height: 5; color: "#ff9500" }
            }
        }
        Label {
            text: root.picker.pausedText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
            font.pixelSize: 11
            color: "#ff9500"
        }
    }

    Label {
        text: "The shortcut and the tray icon open Morvel on any screen."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        font.pixelSize: 11
        opacity: 0.65
    }
}
