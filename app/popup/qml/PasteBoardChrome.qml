import QtQuick

// The paste board's window: the skin's backing colour behind the popup view (put into `host`) and
// a hairline border above it that lets every click through.
Item {
    id: chrome
    property color backing: "transparent"
    property color outlineColor: "transparent"
    property real outlineWidth: 0
    readonly property Item host: host

    Rectangle {
        anchors.fill: parent
        color: chrome.backing
    }
    Item {
        id: host
        anchors.fill: parent
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 10
        color: "transparent"
        visible: chrome.outlineWidth > 0
        border.color: chrome.outlineColor
        border.width: chrome.outlineWidth
    }
}
