import QtQuick

// A named symbol of the reminder card and sheet, drawn in one colour (given as "rrggbb").
Image {
    property string name
    property string weight: "regular"
    property string colour: "6b6b6e"
    property real pointSize: 12
    width: Math.round(pointSize * 1.25)
    height: width
    sourceSize: Qt.size(width * 2, width * 2)
    source: name.length > 0 ? "image://reminder/symbol/" + name + "/" + weight + "/" + colour : ""
    smooth: true
}
