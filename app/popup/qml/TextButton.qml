import QtQuick
import Morvel.Cards

// A plain text button.
Text {
    id: button
    signal clicked()
    textFormat: Text.PlainText
    font.family: Fonts.ui
    font.pixelSize: 11
    TapHandler { onTapped: button.clicked() }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
