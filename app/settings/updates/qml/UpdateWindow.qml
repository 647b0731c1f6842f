import QtQuick
import QtQuick.Controls

// The update window: the program's icon, what the check found, and what can be done here.
Pane {
    id: root
    required property QtObject model
    // A check or an install under way: no buttons, a spinner.
    readonly property bool working: root.model.mode === "checking" || root.model.mode === "installing"
    padding: 20

    Shortcut { sequence: "Escape"; onActivated: root.model.secondary() }
    // The highlighted button is the default one: Return presses it.
    Shortcut { sequences: ["Return", "Enter"]; enabled: !root.working; onActivated: root.model.primary() }

    Image {
        id: icon
        anchors { left: parent.left; top: parent.top }
        source: "qrc:/morvel/updates/icon.svg"
        sourceSize: Qt.size(64, 64)
        width: 64
        height: 64
    }

    Column {
        anchors { left: icon.right; leftMargin: 16; right: parent.right; top: parent.top }
        spacing: 8

        Label {
            objectName: "title"
            width: parent.width
            text: root.model.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        BusyIndicator {
            visible: root.working
            running: visible
            width: 28
            height: 28
        }
        Label {
            objectName: "message"
            width: parent.width
            visible: text.length > 0
            text: root.model.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
        }
        Label {
            objectName: "warning"
            width: parent.width
            visible: text.length > 0
            text: root.model.warning
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: "#a85400"  // orange dark enough to read as small text
        }
    }

    Row {
        anchors { right: parent.right; bottom: parent.bottom }
        visible: !root.working
        spacing: 8
        Button {
            objectName: "secondary"
            visible: text.length > 0
            text: root.model.secondaryTitle
            onClicked: root.model.secondary()
        }
        Button {
            objectName: "primary"
            text: root.model.primaryTitle
            highlighted: true
            onClicked: root.model.primary()
        }
    }
}
