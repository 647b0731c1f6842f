import QtQuick
import Morvel.Cards
import Morvel.Popup

// What the strip shows when it has nothing to show: the filter's symbol, why, and a hint.
Item {
    id: empty
    required property PopupSearch search
    required property Theme theme

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.search.emptyStateSymbol
            pointSize: 28
            weight: "light"
            color: empty.theme.tertiaryLabel
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.search.emptyStateMessage
            textFormat: Text.PlainText
            color: empty.theme.secondaryLabel
            font.family: Fonts.ui
            font.pixelSize: 13
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            width: Math.min(implicitWidth, 420)
            text: empty.search.emptyStateHint
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: empty.theme.tertiaryLabel
            font.family: Fonts.ui
            font.pixelSize: 11
        }
    }
}
