import QtQuick
import Morvel.Cards

// The popup's strip as the benchmark scrolls it: one recycled card per visible clip.
Rectangle {
    id: root
    required property Theme theme
    required property var clips
    width: 1200
    height: 184
    color: root.theme.backgroundColor
    property alias list: strip

    ListView {
        id: strip
        anchors.fill: parent
        anchors.margins: 12
        orientation: ListView.Horizontal
        spacing: 12
        reuseItems: true
        model: root.clips
        delegate: TileView {
            required property var item
            theme: root.theme
            width: 150
            height: 160
        }
    }
}
