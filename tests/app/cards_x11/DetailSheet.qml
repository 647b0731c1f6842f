import QtQuick
import Morvel.Cards

// The inspector's views side by side for a person to look at: previews of several kinds, the
// metadata list, the recognised text, the text editor and the picture viewer.
Rectangle {
    id: sheet
    required property Theme sheetTheme
    required property var clips          // text (rich), colour, link, missing picture, document, icon, picture
    required property string pictureSource
    property real libraryScale: 1
    width: 1500
    height: 720
    color: sheetTheme.window

    Grid {
        x: 12
        y: 12
        columns: 4
        spacing: 12
        Repeater {
            model: sheet.clips.length
            delegate: Rectangle {
                required property int index
                width: 360
                height: 220
                radius: 8
                color: sheet.sheetTheme.controlBackground
                clip: true
                ClipPreview {
                    anchors.fill: parent
                    item: sheet.clips[index]
                    theme: sheet.sheetTheme
                    libraryScale: sheet.libraryScale
                }
            }
        }
        Rectangle {
            width: 360
            height: 220
            radius: 8
            color: sheet.sheetTheme.controlBackground
            clip: true
            ZoomablePicture {
                anchors.fill: parent
                source: sheet.pictureSource
                theme: sheet.sheetTheme
            }
        }
    }
    Row {
        x: 12
        y: 12 + 2 * 232
        spacing: 12
        Rectangle {
            width: 360
            height: 230
            radius: 8
            color: sheet.sheetTheme.controlBackground
            ClipMetadataList {
                x: 12
                y: 12
                width: 336
                item: sheet.clips[0]
                theme: sheet.sheetTheme
                libraryScale: sheet.libraryScale
            }
        }
        Rectangle {
            width: 360
            height: 230
            radius: 8
            color: sheet.sheetTheme.controlBackground
            ClipTextEditor {
                anchors.fill: parent
                item: sheet.clips[0]
                theme: sheet.sheetTheme
                libraryScale: sheet.libraryScale
            }
        }
        Rectangle {
            width: 360
            height: 230
            radius: 8
            color: sheet.sheetTheme.controlBackground
            ClipOCRSection {
                x: 12
                y: 12
                width: 336
                height: 206
                item: sheet.clips[6]
                theme: sheet.sheetTheme
                libraryScale: sheet.libraryScale
            }
        }
    }
}
