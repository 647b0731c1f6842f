import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Where along the top edge the hover zone lies: a tile per placement with a small drawing of it.
// `picker` is the HoverPlacementPicker it draws and tells.
ColumnLayout {
    id: root
    required property QtObject picker
    spacing: 8

    Label { text: "Where to hover"; textFormat: Text.PlainText }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: root.picker.tiles
            delegate: AbstractButton {
                id: tile
                required property var modelData
                objectName: "tile_" + modelData.name
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                topPadding: 8
                bottomPadding: 8
                leftPadding: 6
                rightPadding: 6
                Accessible.name: modelData.title
                Accessible.role: Accessible.RadioButton
                Accessible.checked: modelData.selected
                onClicked: root.picker.choose(modelData.name)
                readonly property color ink: palette.windowText
                background: Rectangle {
                    radius: 8
                    color: tile.modelData.selected ? Qt.rgba(palette.highlight.r, palette.highlight.g, palette.highlight.b, 0.12)
                                                   : Qt.rgba(tile.ink.r, tile.ink.g, tile.ink.b, 0.04)
                    border.width: tile.modelData.selected ? 1.5 : 1
                    border.color: tile.modelData.selected ? palette.highlight : Qt.rgba(tile.ink.r, tile.ink.g, tile.ink.b, 0.1)
                }
                contentItem: Column {
                    spacing: 6
                    PlacementDrawing {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 84
                        height: 22
                        placement: tile.modelData.name
                    }
                    Label {
                        objectName: "title"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: tile.modelData.title
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: tile.modelData.selected ? Font.DemiBold : Font.Normal
                        opacity: tile.modelData.selected ? 1 : 0.65
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 9
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }

    Label {
        text: "Use a side if another app already opens from the top of the screen."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
        font.pixelSize: 11
        opacity: 0.65
    }
}
