import QtQuick
import QtQuick.Controls

// Quick edit: the text in an editor that has the caret at once, and under a faint line the
// character count, Cancel (Escape) and Copy (Ctrl+Return). While the clipboard is being read the
// editor is empty and takes the text when it comes, unless the user has begun to type.
Rectangle {
    id: root

    required property QtObject view

    color: system.window

    SystemPalette {
        id: system
        colorGroup: SystemPalette.Active
    }

    // One of the bottom row's buttons; Return or Space presses it when it has the keyboard.
    component RowButton: Rectangle {
        id: button
        property string label
        property bool prominent: false
        signal pressed
        implicitWidth: Math.max(caption.implicitWidth + 24, 72)
        implicitHeight: 26
        radius: 6
        activeFocusOnTab: true
        color: prominent ? (area.pressed ? Qt.darker("#1f6fe5", 1.15) : "#1f6fe5")
                         : (area.pressed ? Qt.rgba(0, 0, 0, 0.1) : "transparent")
        border.width: activeFocus ? 2 : 0
        border.color: Qt.rgba(0.12, 0.44, 0.9, 0.6)
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: pressed()
        Keys.onReturnPressed: pressed()
        Keys.onEnterPressed: pressed()
        Keys.onSpacePressed: pressed()
        Text {
            id: caption
            anchors.centerIn: parent
            text: button.label
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: button.prominent ? Font.DemiBold : Font.Normal
            color: button.prominent ? "white" : Qt.rgba(0, 0, 0, 0.55)
        }
        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: button.pressed()
        }
    }

    Shortcut {
        sequence: "Escape"
        onActivated: root.view.cancel()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: root.view.copy()
    }

    ScrollView {
        id: scroller
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: divider.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8

        TextArea {
            id: editor
            objectName: "editor"
            onTextChanged: root.view.text = text
            textFormat: TextEdit.PlainText
            // (Never read-only: a text field that turns editable asks the clipboard's owner whether
            // there is text to paste, on this thread, and an owner that never answers holds it up.)
            placeholderText: root.view.reading ? "Reading the clipboard\u2026" : ""
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            font.pixelSize: 14
            color: system.text
            selectionColor: system.highlight
            selectedTextColor: system.highlightedText
            background: null
            leftPadding: 0
            rightPadding: 0
            Accessible.name: "Text to copy"
        }
    }

    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomRow.top
        height: 1
        color: system.text
        opacity: 0.2
    }

    Item {
        id: bottomRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 46

        Text {
            objectName: "count"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.view.countText
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: system.text
            opacity: 0.45
        }

        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12

            RowButton {
                objectName: "cancel"
                label: "Cancel"
                onPressed: root.view.cancel()
            }
            RowButton {
                objectName: "copy"
                label: "Copy"
                prominent: true
                enabled: !root.view.reading
                opacity: enabled ? 1 : 0.5
                onPressed: root.view.copy()
            }
        }
    }

    function takeText() {
        editor.text = root.view.text
        editor.cursorPosition = editor.length
    }

    Connections {
        target: root.view
        function onFilled() { root.takeText() }
    }

    // The caret goes into the text once the window is up (unless the view went meanwhile).
    Component.onCompleted: Qt.callLater(() => {
        if (!root)
            return
        root.takeText()
        editor.forceActiveFocus()
    })
}
