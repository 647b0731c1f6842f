import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The Appearance pane: the skins as clickable swatches and, with the cutting board, its mat.
Pane {
    id: pane
    required property QtObject model
    padding: 20

    ColumnLayout {
        width: parent.width
        spacing: 6

        Heading { text: "Skin"; Layout.topMargin: 0 }
        GridLayout {
            columns: 4
            columnSpacing: 16
            rowSpacing: 16
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6

            Repeater {
                model: pane.model.skins
                delegate: ItemDelegate {
                    id: cell
                    required property string modelData
                    required property int index
                    readonly property bool selected: pane.model.skin === modelData
                    objectName: "skin_" + modelData
                    // Four columns of equal share.
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.minimumWidth: 10
                    Layout.alignment: Qt.AlignTop
                    padding: 0
                    background: null
                    // The cell's own tip goes with it when the pane does.
                    ToolTip {
                        visible: cell.hovered
                        delay: 600
                        text: pane.model.skinTitles[cell.index]
                    }
                    onClicked: pane.model.skin = modelData
                    contentItem: ColumnLayout {
                        spacing: 8
                        SkinSwatch {
                            skin: cell.modelData
                            matColour: pane.model.matColour
                            gridIntensity: pane.model.gridIntensity
                            selected: cell.selected
                            Layout.preferredHeight: 62
                            Layout.fillWidth: true
                            Layout.maximumWidth: 96
                            Layout.alignment: Qt.AlignHCenter
                        }
                        Label {
                            text: pane.model.skinTitles[cell.index]
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: cell.selected ? Font.DemiBold : Font.Normal
                            opacity: cell.selected ? 1 : 0.65
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignTop
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Layout.preferredHeight: 32
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
        Note { text: "Skins change the look of the clipboard popup and pinned Paste Board." }

        Loader {
            objectName: "cuttingBoardSection"
            active: pane.model.cuttingBoard
            visible: active
            Layout.fillWidth: true
            sourceComponent: CuttingBoardSection { model: pane.model }
        }
    }
}
