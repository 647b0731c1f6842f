import QtQuick
import Morvel.Cards

// The cork board's pushpin, `size` on a side; it never takes clicks.
Item {
    id: pin
    property real size: 18
    width: size
    height: size
    PushpinPainter {
        anchors.centerIn: parent
        width: pin.size * 1.8
        height: pin.size * 1.8
        size: pin.size
    }
}
