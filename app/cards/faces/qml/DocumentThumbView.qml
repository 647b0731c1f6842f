import QtQuick
import Morvel.Cards

// A document: its thumbnail (a PDF's first page or the file's icon) fitted, or the document
// symbol, with the file's former name below when asked.
Item {
    id: view
    property string source
    property string originalName
    property bool showsName: false
    property real scaleFactor: 1
    required property Theme theme

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 8
        Item {
            width: parent.width
            height: view.height - (caption.visible ? caption.height + 8 : 0)
            RoundedPicture {
                id: picture
                anchors.fill: parent
                source: view.source
            }
            Symbol {
                anchors.centerIn: parent
                visible: !picture.loaded
                name: "doc.richtext"
                pointSize: 34 * view.scaleFactor
                weight: "light"
                color: view.theme.tertiaryLabel
            }
        }
        Text {
            id: caption
            visible: view.showsName
            x: 12
            width: parent.width - 24
            text: view.originalName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Fonts.ui
            font.pixelSize: 11 * view.scaleFactor
            color: view.theme.secondaryLabel
        }
    }
}
