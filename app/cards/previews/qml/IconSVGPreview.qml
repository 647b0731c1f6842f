import QtQuick
import Morvel.Cards

// An icon clip: the drawing as a white silhouette on black, inset by `padding`, or the empty-app
// symbol while there is no rendering.
Item {
    id: view
    property string source
    property real padding: 10
    property real topRadius: 0
    property real bottomRadius: 0

    RoundedPicture {
        id: picture
        anchors.fill: parent
        source: view.source
        backdrop: "black"
        tint: "white"
        padding: view.padding
        topLeftRadius: view.topRadius
        topRightRadius: view.topRadius
        bottomLeftRadius: view.bottomRadius
        bottomRightRadius: view.bottomRadius
    }
    Symbol {
        anchors.centerIn: parent
        visible: !picture.loaded
        name: "app.dashed"
        pointSize: 22
        weight: "light"
        color: Qt.rgba(1, 1, 1, 0.5)
    }
}
