import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The Jot pane: jot notes on or off, where the panel appears, how long it waits, which copies.
Pane {
    id: pane
    required property QtObject model
    padding: 20

    ColumnLayout {
        width: parent.width
        spacing: 6

        SwitchRow {
            objectName: "jotEnabled"
            text: "Let me note new clips"
            on: pane.model.enabled
            onFlipped: (on) => pane.model.enabled = on
        }
        Note { text: "A small panel appears right after you copy so you can jot down why you kept it — and file it into a pinboard. Notes are searchable, so a screenshot can be found by words that appear nowhere in it." }
        Note { text: "It never takes your cursor: your typing keeps going wherever you sent it. Click the panel when you actually want to write, and once you are writing there is no timer at all." }

        ColumnLayout {
            objectName: "jotSections"
            visible: pane.model.enabled
            Layout.fillWidth: true
            spacing: 6

            Heading { text: "Where it appears" }
            RowLayout {
                Layout.fillWidth: true
                Label { text: "Position"; Layout.fillWidth: true }
                ComboBox {
                    objectName: "jotCorner"
                    model: pane.model.corners
                    currentIndex: pane.model.corner
                    onActivated: (index) => pane.model.corner = index
                    Layout.preferredWidth: 220
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Label { text: "Place it yourself"; Layout.fillWidth: true }
                Button {
                    objectName: "setPosition"
                    text: "Set position…"
                    onClicked: pane.model.setPosition()
                }
                Button {
                    objectName: "resetCorner"
                    visible: pane.model.customCorner
                    text: "Reset"
                    onClicked: pane.model.resetCorner()
                }
            }
            Note { text: "Drag the panel anywhere — whenever it appears, or from Set position… — and it stays there." }

            Heading { text: "How long it waits" }
            SliderRow {
                objectName: "jotHold"
                text: "Stays for"
                from: 2
                to: 20
                valueWidth: 28
                value: pane.model.holdSeconds
                valueText: pane.model.holdText
                onMoved: (value) => pane.model.holdSeconds = value
            }
            Note { text: "Only applies to a panel you don't touch. Clicking in stops the clock entirely." }

            Heading { text: "Which copies bring it up" }
            Repeater {
                model: pane.model.categories
                delegate: SwitchRow {
                    required property var modelData
                    required property int index
                    objectName: "jotCategory_" + index
                    text: modelData.label
                    on: modelData.on
                    onFlipped: (on) => pane.model.setCategory(index, on)
                }
            }
            Note { text: "Leave noisy formats off. Images and links are on by default — their meaning is hardest to recover later." }
        }
    }
}
