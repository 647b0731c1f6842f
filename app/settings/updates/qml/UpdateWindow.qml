import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The update window: the program's icon, what the check found, and what can be done here.
Pane {
    id: root
    required property QtObject model
    padding: 20

    Shortcut { sequence: "Escape"; onActivated: root.model.secondary() }

    RowLayout {
        anchors.fill: parent
        spacing: 16

        Image {
            source: "qrc:/morvel/updates/icon.svg"
            sourceSize: Qt.size(64, 64)
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            Layout.alignment: Qt.AlignTop
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8

            Label {
                objectName: "title"
                text: root.model.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
            }
            BusyIndicator {
                visible: root.model.mode === "checking"
                running: visible
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            Label {
                objectName: "message"
                visible: text.length > 0
                text: root.model.message
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "warning"
                visible: text.length > 0
                text: root.model.warning
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: "#d9822b"
                Layout.fillWidth: true
            }
            Item { Layout.fillHeight: true }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                visible: root.model.mode !== "checking"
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
    }
}
