import QtQuick
import Morvel.Cards

// A rendered SVG drawing fitted with 8 of padding, or the code symbol while there is none.
Item {
    id: view
    property string source
    required property Theme theme

    RoundedPicture {
        id: picture
        anchors.fill: parent
        source: view.source
        padding: 8
    }
    Symbol {
        anchors.centerIn: parent
        visible: !picture.loaded
        name: "chevron.left.forwardslash.chevron.right"
        pointSize: 22
        weight: "light"
        color: view.theme.tertiaryLabel
    }
}
