import QtQuick
import Morvel.Cards

// A round toolbar button of the header: the skin's own picture for it, else its symbol on the
// glass control; a tooltip and a hover label.
Item {
    id: button
    required property Theme theme
    property string icon
    property string help
    property string label
    property int kind: 0
    property bool alignRight: false
    signal clicked()

    width: 32
    height: 32
    // Disabled (enabled: false) it is greyed and takes no tap, hover or tooltip.
    opacity: enabled ? 1 : 0.35

    readonly property string picture: button.theme.toolbarIconSource(kind)

    GlassControl {
        anchors.fill: parent
        theme: button.theme
        visible: button.picture.length === 0
    }
    Symbol {
        anchors.centerIn: parent
        visible: button.picture.length === 0
        name: button.icon
        pointSize: 13
        weight: "regular"
        color: button.theme.toolbarIconColor(button.theme.label, button.kind)
    }
    Image {
        anchors.fill: parent
        visible: button.picture.length > 0
        source: button.picture
        sourceSize: Qt.size(64, 64)
        smooth: true
    }
    TapHandler { onTapped: button.clicked() }
    HoverHandler { id: hover; cursorShape: Qt.ArrowCursor }
    TooltipArea { text: button.help }
    ToolbarHoverLabel { text: button.label; alignRight: button.alignRight; hovered: hover.hovered }
}
