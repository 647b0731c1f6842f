import QtQuick
import Morvel.Cards

// A video clip: its poster frame fitted on black (or the film symbol while there is none) with
// a round play button in the middle.
Item {
    id: view
    property string source
    property real playGlyphSize: 22
    required property Theme theme
    property real topRadius: 0
    property real bottomRadius: 0

    RoundedPicture {
        id: picture
        anchors.fill: parent
        source: view.source
        backdrop: "black"
        topLeftRadius: view.topRadius
        topRightRadius: view.topRadius
        bottomLeftRadius: view.bottomRadius
        bottomRightRadius: view.bottomRadius
    }
    Symbol {
        anchors.centerIn: parent
        visible: !picture.loaded
        name: "film"
        pointSize: 22
        weight: "light"
        color: view.theme.tertiaryLabel
    }
    Rectangle {
        id: button
        anchors.centerIn: parent
        readonly property real glyph: Math.round(1.25 * view.playGlyphSize)
        width: glyph + 2 * 0.55 * view.playGlyphSize
        height: width
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.55)
        border.color: Qt.rgba(1, 1, 1, 0.35)
        border.width: 1
        Symbol {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: view.playGlyphSize * 0.06  // the triangle's optical centre
            name: "play.fill"
            pointSize: view.playGlyphSize
            color: "white"
        }
    }
}
