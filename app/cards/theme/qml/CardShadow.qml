import QtQuick
import Morvel.Cards

// The card's drop shadow on the cork board: black at 28 %, 5 of blur, 3 down.
Item {
    id: shadow
    property real radius: 14
    BorderImage {
        x: -8
        y: -8 + 3
        width: parent.width + 16
        height: parent.height + 16
        source: "image://morvel/shadow/" + Math.round(shadow.radius) + "/5/0.28"
        border { left: 24; top: 24; right: 24; bottom: 24 }
        smooth: true
    }
}
