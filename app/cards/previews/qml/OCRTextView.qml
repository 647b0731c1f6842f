import QtQuick
import Morvel.Cards

// Recognised text: headings larger, blank lines as small gaps; text that reads as code or JSON in
// the monospaced face, without heading handling.
Column {
    id: view
    required property OcrSectionModel sectionModel
    property real libraryScale: 1
    required property Theme theme
    spacing: sectionModel.isCode ? 0 : 5

    TextEdit {
        visible: view.sectionModel.isCode
        width: view.width
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        text: view.sectionModel.isCode ? view.sectionModel.plainText : ""
        font.family: Fonts.mono
        font.pixelSize: 13 * view.libraryScale
        color: view.theme.label
    }

    Repeater {
        model: view.sectionModel.isCode ? [] : view.sectionModel.lines
        delegate: Item {
            id: line
            required property var modelData
            readonly property int level: modelData.level
            readonly property real above: level === 1 ? 12 : level === 2 ? 10 : level === 3 ? 7 : 0
            readonly property real below: level > 0 ? 2 : 0
            width: view.width
            height: modelData.text.length === 0 ? 5 : lineText.height + above + below
            TextEdit {
                id: lineText
                visible: line.modelData.text.length > 0
                y: line.above
                width: parent.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: line.modelData.text
                font.family: Fonts.ui
                font.pixelSize: (line.level === 1 ? 20 : line.level === 2 ? 16 : line.level === 3 ? 14 : 13)
                                * view.libraryScale
                font.weight: line.level === 1 || line.level === 2 ? Font.DemiBold
                           : line.level === 3 ? Font.Medium : Font.Normal
                color: view.theme.label
            }
        }
    }
}
