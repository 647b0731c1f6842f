import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The Intelligence pane: whether the on-device model can be used, summaries and custom tagging.
Pane {
    id: pane
    required property QtObject model
    padding: 20

    ColumnLayout {
        width: parent.width
        spacing: 6

        Heading { text: "On-device AI"; Layout.topMargin: 0 }
        RowLayout {
            spacing: 6
            Rectangle {
                width: 7
                height: 7
                radius: 3.5
                color: pane.model.modelAvailable ? "#34c759" : "#8e8e93"
            }
            Label {
                objectName: "modelStatus"
                text: pane.model.modelAvailable ? "Available" : "Unavailable"
            }
        }
        Note {
            text: pane.model.modelAvailable
                  ? "Smart tags are always generated on-device by simple rules. The on-device model adds a 1-line summary to long, prose-like clips."
                  : "Smart tags are always generated on-device by simple rules. Summaries of long clips need an on-device model, which this computer does not have."
        }

        SwitchRow {
            objectName: "summaries"
            Layout.topMargin: 14
            text: "AI summaries for long clips"
            enabled: pane.model.modelAvailable
            on: pane.model.summaries
            onFlipped: (on) => pane.model.summaries = on
        }
        SwitchRow {
            objectName: "customTagging"
            text: "Custom tagging"
            on: pane.model.customTagging
            onFlipped: (on) => pane.model.customTagging = on
        }
        Note { text: "Custom tagging shows a quick rename prompt right after a clip is tagged, if the popup is still open." }
    }
}
