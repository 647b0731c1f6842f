import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/morvel/shell/"

// The Opening pane: opening by hover, the shortcuts, and closing when the pointer leaves.
Pane {
    id: pane
    required property QtObject model
    padding: 20
    Component.onDestruction: pane.model.disappear()

    ColumnLayout {
        width: parent.width
        spacing: 6

        Heading { text: "Opening by hover"; Layout.topMargin: 0 }
        SwitchRow {
            objectName: "hoverEnabled"
            text: "Open Morvel when I hover at the top of the screen"
            on: pane.model.hoverEnabled
            onFlipped: (on) => pane.model.hoverEnabled = on
        }
        Note { text: pane.model.hoverText }
        ColumnLayout {
            objectName: "hoverRows"
            visible: pane.model.hoverEnabled
            Layout.fillWidth: true
            spacing: 6

            Loader {
                objectName: "placementPicker"
                active: pane.model.placementPicker !== null
                visible: active
                Layout.fillWidth: true
                Component.onCompleted: setSource("qrc:/morvel/hover/HoverPlacementPicker.qml",
                                                 {"picker": pane.model.placementPicker})
            }
            SliderRow {
                objectName: "hoverWidth"
                text: pane.model.widthLabel
                from: 120
                to: 800
                value: pane.model.width
                valueText: pane.model.widthText
                onMoved: (value) => pane.model.width = value
            }
            SliderRow {
                objectName: "hoverHeight"
                text: "How far down it reaches"
                from: 20
                to: 120
                value: pane.model.height
                valueText: pane.model.heightText
                onMoved: (value) => pane.model.height = value
            }
            SliderRow {
                objectName: "hoverDelay"
                text: "How long to rest there"
                from: 0
                to: 1
                value: pane.model.delay
                valueText: pane.model.delayText
                onMoved: (value) => pane.model.delay = value
            }
            Button {
                objectName: "resetHover"
                text: "Reset to recommended"
                font.pixelSize: 11
                onClicked: pane.model.resetToRecommended()
            }
            Note { text: "Move a slider and the real spot flashes at the top of your screen, so you can see what you are setting." }
            Note {
                visible: pane.model.besideNotch
                text: "Beside the center, each spot is 60 px wide. The width slider only changes the middle."
            }
            Loader {
                objectName: "screensPicker"
                active: pane.model.screensPicker !== null
                visible: active
                Layout.fillWidth: true
                Layout.topMargin: 6
                Component.onCompleted: setSource("qrc:/morvel/hover/HoverScreensPicker.qml",
                                                 {"picker": pane.model.screensPicker})
            }
        }

        Heading { text: "Keyboard shortcuts" }
        Note { text: "These always work, even with hovering off. Click a shortcut to change it." }
        Repeater {
            model: pane.model.hotkeyRows
            delegate: HotkeyRecorderRow {
                required property QtObject modelData
                row: modelData
                Layout.fillWidth: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Label { text: "Paste a recent clip"; Layout.fillWidth: true }
            Label {
                text: "Ctrl+Super+1–0"
                font.family: "monospace"
                font.pixelSize: 11
                leftPadding: 6
                rightPadding: 6
                topPadding: 2
                bottomPadding: 2
                background: Rectangle { radius: 5; color: Qt.rgba(0.5, 0.5, 0.5, 0.15) }
            }
        }
        Note { text: "These ten can't be changed: each one is its own number key." }
        Button {
            objectName: "putShortcutsBack"
            visible: pane.model.shortcutsChanged
            text: "Put all shortcuts back"
            font.pixelSize: 11
            onClicked: pane.model.putShortcutsBack()
        }
        RowLayout {
            objectName: "accessibilityWarning"
            visible: !pane.model.accessibilityGranted
            Layout.fillWidth: true
            spacing: 8
            Label { text: "\u26A0"; color: "#ff9500"; Layout.alignment: Qt.AlignTop }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Label { text: "Pasting shortcuts need Accessibility access"; font.pixelSize: 12; font.weight: Font.Medium }
                Note { text: "Without it Ctrl+Super+1–0 still copy the clip, but Morvel can't paste it for you. If Morvel is already listed, switch it off and on — the permission is tied to each update." }
                Button { text: "Open Privacy Settings"; onClicked: pane.model.openPrivacySettings() }
            }
        }

        Heading { text: "Closing it again" }
        SwitchRow {
            objectName: "autoClose"
            text: "Close when the pointer moves away"
            on: pane.model.autoClose
            onFlipped: (on) => pane.model.autoClose = on
        }
        Note { text: "Morvel normally stays open until you paste or click somewhere else. Turn this on and it closes a moment after your pointer leaves it." }
        SliderRow {
            objectName: "autoCloseDelay"
            visible: pane.model.autoClose
            text: "Wait before closing"
            from: 0.25
            to: 4
            value: pane.model.autoCloseDelay
            valueText: pane.model.autoCloseText
            onMoved: (value) => pane.model.autoCloseDelay = value
        }
        Note {
            visible: pane.model.autoClose
            text: "It stays open while you drag a clip out, type in search, pick several clips, or have a menu or question open. A pinned popup never closes by itself."
        }
    }
}
