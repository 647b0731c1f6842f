import QtQuick
import Morvel.Cards

// A dark action pill of the multi-select footer: a symbol and a title in white on the skin's
// multi-select colour.
Rectangle {
    id: pill
    required property Theme theme
    property string symbol
    property string title
    signal clicked()
    signal hoveredChanged(bool hovered)

    implicitWidth: row.implicitWidth + 22
    height: 28
    radius: 8
    color: pill.theme.multiSelectAccent
    antialiasing: true

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.symbol
            pointSize: 11
            weight: "bold"
            color: "white"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.title
            textFormat: Text.PlainText
            color: "white"
            font.family: Fonts.ui
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
    TapHandler { id: tap; onTapped: pill.clicked() }
    HoverHandler { onHoveredChanged: pill.hoveredChanged(hovered) }
}
