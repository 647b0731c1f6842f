import QtQuick
import Morvel.Cards

// A named symbol ("doc.on.doc", "lock.fill") drawn in one colour at a point size, through the
// symbol table. The glyph box is 1.25 times the point size.
Image {
    id: symbol
    property string name
    property color color: "black"
    property real pointSize: 12
    property string weight: "regular"   // light, regular or bold; ".fill" names are filled

    readonly property int box: Math.round(1.25 * pointSize)
    width: box
    height: box
    sourceSize: Qt.size(box * 2, box * 2)
    asynchronous: false
    smooth: true
    source: name.length > 0
            ? "image://morvel/symbol/" + name + "/" + weight + "/" + String(color).substring(1)
            : ""
}
