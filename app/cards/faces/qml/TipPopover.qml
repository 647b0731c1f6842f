import QtQuick
import QtQuick.Window
import Morvel.Cards

// A tip beside a view, its arrow on the popover's leading edge pointing at the view (or, with
// `arrowEdge` "top", below the view, its arrow at the top pointing up at it): a symbol, a title, a
// message, an optional action and a close button. It lives in a window of its own so that a
// panel's edges do not cut it. `texts` holds title, message, symbol and actionTitle.
Window {
    id: popover
    property Item anchorItem
    property var texts: ({})
    property string arrowEdge: "leading"
    required property Theme theme
    signal actionChosen()
    signal closed()

    readonly property bool wanted: anchorItem !== null && texts && texts.title !== undefined
    readonly property bool fromTop: arrowEdge === "top"
    // Where the arrow points, along the edge it stands on.
    property real arrowAt: fromTop ? width / 2 : height / 2
    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: fromTop ? 271 : 280
    height: body.implicitHeight + 24 + (fromTop ? 9 : 0)
    // The builder takes the tip away when its panel hides.
    visible: wanted && anchorItem.visible

    function place() {
        if (!anchorItem)
            return
        if (fromTop) {
            // Centred under the view, within its screen.
            const at = anchorItem.mapToGlobal(anchorItem.width / 2, anchorItem.height)
            const screen = anchorItem.Window.window ? anchorItem.Window.window.screen : null
            const left = screen ? screen.virtualX : 0
            const right = screen ? screen.virtualX + screen.width : at.x + width
            x = Math.round(Math.max(left, Math.min(at.x - width / 2, right - width)))
            y = Math.round(at.y + 2)
            arrowAt = Math.max(20, Math.min(width - 20, at.x - x))
            return
        }
        const at = anchorItem.mapToGlobal(anchorItem.width, anchorItem.height / 2)
        x = Math.round(at.x + 2)
        y = Math.round(at.y - height / 2)
    }
    onVisibleChanged: if (visible) place()
    onHeightChanged: place()

    // The arrow, then the bubble.
    Canvas {
        id: arrow
        width: popover.fromTop ? 20 : 10
        height: popover.fromTop ? 10 : 20
        x: popover.fromTop ? Math.round(popover.arrowAt - 10) : 0
        y: popover.fromTop ? 0 : Math.round((popover.height - height) / 2)
        onPaint: {
            const ctx = getContext("2d")
            ctx.fillStyle = popover.theme.controlBackground
            // Where the window's shape cuts the arrow, its edges are the shape's: no see-through
            // edge pixel, which would show black.
            if (shape.cuts) {
                ctx.fillRect(0, 0, width, height)
                return
            }
            ctx.beginPath()
            if (popover.fromTop) {
                ctx.moveTo(0, 10)
                ctx.lineTo(10, 0)
                ctx.lineTo(20, 10)
            } else {
                ctx.moveTo(10, 0)
                ctx.lineTo(0, 10)
                ctx.lineTo(10, 20)
            }
            ctx.closePath()
            ctx.fill()
        }
    }
    Rectangle {
        x: popover.fromTop ? 0 : 9
        y: popover.fromTop ? 9 : 0
        width: parent.width - x
        height: parent.height - y
        radius: 10
        color: popover.theme.controlBackground
        antialiasing: !shape.cuts  // (the shape's corners, no see-through pixel)
        border.color: Qt.tint(color, Qt.rgba(popover.theme.label.r, popover.theme.label.g, popover.theme.label.b, 0.12))
        border.width: shape.cuts ? 1 : 0.5

        // Nothing drawn or clicked beyond the bubble and its arrow where no compositor blends them.
        WindowShape {
            id: shape
            anchors.fill: parent
            radius: parent.radius
            polygon: popover.fromTop
                     ? [Qt.point(arrow.x, 1), Qt.point(arrow.x + 10, -9), Qt.point(arrow.x + 20, 1)]
                     : [Qt.point(1, arrow.y), Qt.point(-9, arrow.y + 10), Qt.point(1, arrow.y + 20)]
        }

        Row {
            id: body
            x: 12
            y: 12
            spacing: 10
            Symbol {
                name: popover.texts.symbol || ""
                pointSize: 20
                color: popover.theme.accent
            }
            Column {
                width: 280 - 9 - 24 - 25 - 10 - 16
                spacing: 4
                Text {
                    width: parent.width
                    text: popover.texts.title || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Fonts.ui
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: popover.theme.label
                }
                Text {
                    width: parent.width
                    text: popover.texts.message || ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: Fonts.ui
                    font.pixelSize: 12
                    color: popover.theme.secondaryLabel
                }
                Text {
                    visible: (popover.texts.actionTitle || "").length > 0
                    text: popover.texts.actionTitle || ""
                    textFormat: Text.PlainText
                    font.family: Fonts.ui
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: popover.theme.accent
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: popover.actionChosen()
                    }
                }
            }
        }
        Symbol {
            anchors { top: parent.top; right: parent.right; margins: 8 }
            name: "xmark"
            pointSize: 9
            weight: "bold"
            color: popover.theme.tertiaryLabel
            MouseArea {
                anchors.fill: parent
                anchors.margins: -6
                onClicked: popover.closed()
            }
        }
    }
}
