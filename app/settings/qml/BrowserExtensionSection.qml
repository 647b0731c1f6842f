import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The browser extension section of the General pane.
ColumnLayout {
    id: root
    required property QtObject section
    spacing: 6

    Heading { text: "Browser extension" }
    SwitchRow {
        objectName: "browserExtension"
        text: "Receive captures from Tavrin"
        on: root.section.enabled
        onFlipped: (on) => root.section.enabled = on
    }
    RowLayout {
        Layout.fillWidth: true
        Label { text: "Status"; Layout.fillWidth: true }
        Rectangle {
            width: 7
            height: 7
            radius: 3.5
            color: root.section.state === "connected" ? "#34c759" : root.section.state === "waiting" ? "#ff9500" : "#8e8e93"
        }
        Label {
            objectName: "extensionStatus"
            text: root.section.statusText
            textFormat: Text.PlainText
            font.pixelSize: 12
            opacity: 0.65
        }
    }
    Note { text: root.section.detail }
    Note {
        visible: root.section.neverSeen
        text: "Tavrin, our Chrome extension, is coming soon."
        opacity: 0.45
    }
}
