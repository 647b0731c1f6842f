import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The cutting board's mat: its colour, its grid lines and Reset.
ColumnLayout {
    id: root
    required property QtObject model
    spacing: 8
    Component.onDestruction: root.model.closeMatColour()

    Heading { text: "Cutting Board" }
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 2
            Label { text: "Mat colour" }
            Label {
                objectName: "matHex"
                text: root.model.matHex
                font.pixelSize: 11
                font.family: "monospace"
                opacity: 0.65
            }
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "chooseMatColour"
            onClicked: root.model.chooseMatColour(root.Window.window)
            contentItem: Row {
                spacing: 8
                Rectangle {
                    width: 34
                    height: 20
                    radius: 5
                    color: root.model.matColour
                    border.width: 0.5
                    border.color: Qt.rgba(0, 0, 0, 0.25)
                }
                Label { text: "Choose…"; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Label { text: "Grid lines"; Layout.fillWidth: true }
        Label { objectName: "gridText"; text: root.model.gridText; opacity: 0.65 }
    }
    RowLayout {
        Layout.fillWidth: true
        Label { text: "None"; font.pixelSize: 11; opacity: 0.65 }
        Slider {
            objectName: "gridIntensity"
            from: 0
            to: 1
            value: root.model.gridIntensity
            onMoved: root.model.gridIntensity = value
            Layout.fillWidth: true
        }
        Label { text: "Strong"; font.pixelSize: 11; opacity: 0.65 }
    }
    RowLayout {
        Layout.fillWidth: true
        Note { text: root.model.matFootnote; Layout.alignment: Qt.AlignTop }
        Button {
            objectName: "resetMat"
            text: "Reset"
            enabled: root.model.canResetMat
            onClicked: root.model.resetMat()
        }
    }
}
