import QtQuick

// A screen's top edge in small: the menu strip, the notch, and where the hover zone lies for one
// placement. Every measure follows the item's size except the gaps, the strip and the corners.
Item {
    id: root
    required property string placement
    property color accent: palette.highlight
    property color ink: palette.windowText

    readonly property real notchWidth: 0.3 * width
    readonly property real sideWidth: 0.16 * width
    readonly property real notchLeft: (width - notchWidth) / 2
    readonly property real markHeight: 0.36 * height
    readonly property var marks: {
        switch (placement) {
        case "leftOfNotch": return [notchLeft - 2 - sideWidth]
        case "rightOfNotch": return [notchLeft + notchWidth + 2]
        case "bothSides": return [notchLeft - 2 - sideWidth, notchLeft + notchWidth + 2]
        default: return [notchLeft - 5]
        }
    }

    function tint(colour, alpha) { return Qt.rgba(colour.r, colour.g, colour.b, alpha) }

    // The screen.
    Rectangle { anchors.fill: parent; radius: 3; color: root.tint(root.ink, 0.08) }
    // The menu strip.
    Rectangle { width: parent.width; height: 3; color: root.tint(root.ink, 0.16) }
    // The notch: square at the top, rounded below.
    HangingShape {
        x: root.notchLeft
        width: root.notchWidth
        height: root.height / 2
        radius: 4
        color: root.tint(root.ink, 0.75)
    }
    Repeater {
        model: root.marks
        delegate: HangingShape {
            required property real modelData
            objectName: "mark"
            x: modelData
            width: root.placement === "middle" ? root.notchWidth + 10 : root.sideWidth
            height: root.markHeight
            radius: 3
            color: root.placement === "middle" ? root.tint(root.accent, 0.8) : root.accent
        }
    }
}
