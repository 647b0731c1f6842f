import QtQuick

// The popup panel's layers, back to front: backdrop, skin backing, the popup view (placed into
// `contentParent` by the panel's owner), outline. The owner sets every property; this only draws.
Item {
    id: chrome

    property real growScale: 1
    property bool topAttached: true
    property real radius: 20
    property bool backdropShown: true
    property color backdropColor: "#f2f2f2"
    property color backing: "transparent"
    property color outlineColor: "transparent"
    property real outlineWidth: 0
    property bool dark: false
    readonly property Item contentParent: host

    Item {
        id: container
        anchors.fill: parent
        transform: Scale {
            origin.x: container.width / 2
            origin.y: 0
            xScale: chrome.growScale
            yScale: chrome.growScale
        }

        // The rounded outline: with square top corners while the panel hangs from the screen's top
        // edge, the top corners are pushed above the panel and cut off.
        component Outline: Item {
            id: outline
            property color fill: "transparent"
            property color stroke: "transparent"
            property real strokeWidth: 0
            anchors.fill: parent
            clip: true
            Rectangle {
                x: 0
                y: chrome.topAttached ? -chrome.radius : 0
                width: outline.width
                height: outline.height - y
                radius: chrome.radius
                color: outline.fill
                border.color: outline.stroke
                border.width: outline.strokeWidth
                antialiasing: true
            }
        }

        Outline {
            visible: chrome.backdropShown
            fill: chrome.backdropColor
        }
        Outline {
            fill: chrome.backing
        }
        Item {
            id: host
            anchors.fill: parent
        }
        Outline {
            stroke: chrome.outlineColor
            strokeWidth: chrome.outlineWidth
            visible: chrome.outlineWidth > 0
        }
    }
}
