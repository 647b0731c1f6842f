import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The General pane: updates, history size and disk use, the general switches, the browser extension,
// the pace of pasting several clips, and Clear History.
Pane {
    id: pane
    required property QtObject model
    padding: 20

    component UsageRow: RowLayout {
        property alias label: name.text
        property alias value: figure.text
        property bool total: false
        Layout.fillWidth: true
        Label { id: name; textFormat: Text.PlainText; Layout.fillWidth: true }
        Label {
            id: figure
            textFormat: Text.PlainText
            font.weight: parent.total ? Font.DemiBold : Font.Normal
            opacity: parent.total ? 1 : 0.65
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 6

        Loader {
            objectName: "updatesSection"
            active: pane.model.updates !== null
            visible: active
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            sourceComponent: UpdatesSection { section: pane.model.updates }
        }
        Heading { text: "History"; Layout.topMargin: pane.model.updates !== null ? 14 : 0 }
        Note {
            text: "Morvel keeps your most recent clips so you can paste them again later. Choose how many to keep; older items are removed automatically once the limit is reached."
        }
        RowLayout {
            Layout.fillWidth: true
            SpinBox {
                objectName: "historyLimit"
                from: 25
                to: 1000
                stepSize: 25
                editable: false
                enabled: !pane.model.historyUnlimited
                value: pane.model.historyLimit
                onValueModified: pane.model.historyLimit = value
                textFromValue: function() { return pane.model.historyText }
                Layout.preferredWidth: 240
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 16 }
            SwitchRow {
                objectName: "historyUnlimited"
                Layout.fillWidth: false
                on: pane.model.historyUnlimited
                onFlipped: (on) => pane.model.historyUnlimited = on
            }
            Label { text: "Unlimited"; font.pixelSize: 11; opacity: 0.65 }
        }
        UsageRow { label: "Data (text)"; value: pane.model.storeUsage }
        UsageRow { label: "Images"; value: pane.model.imagesUsage }
        UsageRow { label: "Videos"; value: pane.model.videosUsage }
        UsageRow { objectName: "totalUsage"; label: "Total"; value: pane.model.totalUsage; total: true }

        Heading { text: "General" }
        SwitchRow {
            objectName: "launchAtLogin"
            text: "Launch at login"
            on: pane.model.launchAtLogin
            onFlipped: (on) => pane.model.launchAtLogin = on
        }
        SwitchRow {
            objectName: "tipsEnabled"
            text: "Show tips"
            on: pane.model.tipsEnabled
            onFlipped: (on) => pane.model.tipsEnabled = on
        }
        SwitchRow {
            objectName: "linkPreviewsEnabled"
            text: "Fetch link previews"
            on: pane.model.linkPreviewsEnabled
            onFlipped: (on) => pane.model.linkPreviewsEnabled = on
        }
        Note { text: "Link previews fetch each copied link over the network to show a title, description and image — on by default." }

        BrowserExtensionSection { section: pane.model.browserExtension; Layout.fillWidth: true }

        Heading { text: "Pasting multiple clips" }
        Note {
            text: "Select several clips and choose “Paste multiple” to send them into another app in the order you picked — or paste a whole pinboard from its right-click menu. If the receiving app drops some, give it more time per item."
        }
        SliderRow {
            objectName: "pace"
            text: "Pace"
            from: 0.5
            to: 3.0
            valueWidth: 34
            value: pane.model.pace
            valueText: pane.model.paceText
            onMoved: (value) => pane.model.pace = value
        }
        Note { text: "Higher is slower. Images and documents already wait longer than text." }

        Button {
            objectName: "clearHistory"
            text: "\u{1F5D1}  Clear History"
            enabled: pane.model.canClear
            Layout.fillWidth: true
            Layout.topMargin: 14
            topPadding: 10
            bottomPadding: 10
            // Red with white words at 5:1, whatever the style would shade it to.
            background: Rectangle {
                implicitHeight: 32
                radius: 6
                color: parent.down ? "#b02a23" : parent.hovered ? "#c7302a" : "#d0342c"
                opacity: parent.enabled ? 1 : 0.5
                border.width: parent.visualFocus ? 2 : 0
                border.color: Qt.rgba(0.04, 0.48, 1, 0.6)
            }
            contentItem: Label {
                text: parent.text
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: "white"
                font.weight: Font.DemiBold
            }
            onClicked: pane.model.clearHistory()
        }
        Note { text: "This permanently deletes your saved clips — text, images and videos. Pinned clips are kept unless you choose to delete them too. It can't be undone." }
    }
}
