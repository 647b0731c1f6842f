import QtQuick
import Morvel.Cards

// What the strip shows when it has nothing to show: the filter's symbol, why, and a hint.
Item {
    id: empty
    required property var view

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 10
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: empty.view.emptyStateSymbol
            pointSize: 28
            weight: "light"
            color: theme.tertiaryLabel
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.view.emptyStateMessage
            textFormat: Text.PlainText
            color: theme.secondaryLabel
            font.family: Fonts.ui
            font.pixelSize: 13
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text.length > 0
            width: Math.min(implicitWidth, 420)
            text: empty.view.emptyStateHint
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: theme.tertiaryLabel
            font.family: Fonts.ui
            font.pixelSize: 11
        }
    }
}
