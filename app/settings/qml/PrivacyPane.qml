import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models

// The Privacy pane: sensitive clips, the desktop search, pausing capture, ignored programs.
Pane {
    id: pane
    required property QtObject model
    padding: 20

    ColumnLayout {
        width: parent.width
        spacing: 6

        Heading { text: "Sensitive data"; Layout.topMargin: 0 }
        SwitchRow {
            objectName: "blockSensitive"
            text: "Block sensitive clips"
            on: pane.model.blockSensitive
            onFlipped: (on) => pane.model.blockSensitive = on
        }
        Note { text: "Detect API keys, private keys, tokens, passwords and card numbers. When on, they're never saved. When off, they're saved but blurred in previews." }

        Heading { text: "Desktop search" }
        SwitchRow {
            objectName: "desktopSearch"
            text: "Find clips from the desktop search"
            on: pane.model.desktopSearch
            onFlipped: (on) => pane.model.desktopSearch = on
        }
        Note { text: "Search your clips from the desktop search. This copies clip text into the system search index, where it can appear in desktop search results — including on a shared screen. Anything flagged as sensitive is never included, and turning this off removes everything it added." }

        Heading { text: "Capture" }
        SwitchRow {
            objectName: "capturePaused"
            text: "Pause clipboard capture"
            on: pane.model.capturePaused
            onFlipped: (on) => pane.model.capturePaused = on
        }
        Note {
            objectName: "captureText"
            warns: pane.model.capturePaused
            text: pane.model.capturePaused ? "Paused — nothing is being recorded. Turn this off to resume capturing."
                                           : "Stop recording copies while you work on something private. Stays paused until you turn it back on."
        }

        Heading { text: "Ignored Apps" }
        Note {
            visible: pane.model.excludedApps.length === 0
            text: "Morvel won't capture anything copied while these apps are frontmost."
        }
        Repeater {
            model: pane.model.excludedApps
            delegate: RowLayout {
                required property string modelData
                Layout.fillWidth: true
                Label { text: "\u2298"; font.pixelSize: 11; opacity: 0.65 }
                Label { text: modelData; textFormat: Text.PlainText; Layout.fillWidth: true }
                ToolButton {
                    objectName: "remove_" + modelData
                    text: "\u2715"
                    flat: true
                    opacity: 0.45
                    onClicked: pane.model.removeExcluded(modelData)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                id: running
                objectName: "addRunning"
                text: "Add running app…"
                onClicked: {
                    runningMenu.names = pane.model.runningAppNames()
                    runningMenu.popup(running, 0, running.height)
                }
                Menu {
                    id: runningMenu
                    property var names: []
                    Instantiator {
                        model: runningMenu.names
                        delegate: MenuItem {
                            required property string modelData
                            text: modelData
                            onTriggered: pane.model.addExcluded(modelData)
                        }
                        onObjectAdded: (index, object) => runningMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => runningMenu.removeItem(object)
                    }
                }
            }
            TextField {
                objectName: "newAppName"
                placeholderText: "or type a name"
                text: pane.model.newAppName
                onTextEdited: pane.model.newAppName = text
                onAccepted: pane.model.addTyped()
                Layout.fillWidth: true
            }
            Button {
                objectName: "addApp"
                text: "Add"
                enabled: pane.model.canAdd
                onClicked: pane.model.addTyped()
            }
        }
    }
}
