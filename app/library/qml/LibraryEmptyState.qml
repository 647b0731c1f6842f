import QtQuick
import Morvel.Cards
import Morvel.Library

// What an empty board or list says: nothing here, or no matches for the search in this filter.
Column {
    id: empty
    required property LibraryController library
    required property Theme theme
    spacing: 8
    padding: 24

    Symbol {
        anchors.horizontalCenter: parent.horizontalCenter
        name: empty.library.emptySymbol
        pointSize: 26
        weight: "light"
        color: empty.theme.tertiaryLabel
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, 420)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: empty.library.emptyMessage
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: empty.theme.secondaryLabel
    }
    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: empty.library.searchText.length > 0
        width: clearText.implicitWidth + 20
        height: 24
        radius: 6
        color: empty.theme.controlBackground
        border.width: 1
        border.color: empty.theme.tileStroke
        Accessible.role: Accessible.Button
        Accessible.name: clearText.text
        Text {
            id: clearText
            anchors.centerIn: parent
            text: "Clear search"
            font.pixelSize: 11
            color: empty.theme.label
        }
        MouseArea { anchors.fill: parent; onClicked: empty.library.clearSearch() }
    }
}
