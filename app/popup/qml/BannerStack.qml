import QtQuick
import Morvel.Cards
import Morvel.Popup

// The banner under the header: another notch program, pasting off, capture paused or new copies
// going to a pinboard, the first that applies (two would push the strip out of the popup).
Column {
    id: stack
    required property PopupBanners banners
    required property Theme theme
    spacing: 0

    Banner {
        visible: stack.banners.shownBanner === "notchApp"
        height: visible ? implicitHeight : 0
        symbol: "rectangle.split.3x1"
        title: stack.banners.notchAppName + " also opens from the top of the screen."
        detail: "Open Morvel from the sides instead, so they don't clash?"
        spacing: 10
        foreground: stack.theme.notchBannerForeground
        background: Qt.rgba(stack.theme.accent.r, stack.theme.accent.g, stack.theme.accent.b, 0.1)
        hairline: Qt.rgba(stack.theme.accent.r, stack.theme.accent.g, stack.theme.accent.b, 0.25)
        TextButton {
            text: "Keep the middle"
            color: parent.parent.foreground
            opacity: 0.75
            font.weight: Font.Medium
            onClicked: stack.banners.answerNotchApp(false)
        }
        TextButton {
            text: "Use the sides"
            color: stack.theme.accent
            font.weight: Font.DemiBold
            onClicked: stack.banners.answerNotchApp(true)
        }
    }
    Banner {
        visible: stack.banners.shownBanner === "pasteOff"
        height: visible ? implicitHeight : 0
        symbol: "exclamationmark.triangle.fill"
        title: stack.banners.pasteOffTitle
        detail: stack.banners.pasteOffDetail
        detailSize: 10
        detailOpacity: 0.8
        foreground: stack.theme.orange
        background: Qt.rgba(stack.theme.orange.r, stack.theme.orange.g, stack.theme.orange.b, 0.12)
        hairline: Qt.rgba(stack.theme.orange.r, stack.theme.orange.g, stack.theme.orange.b, 0.25)
        TextButton {
            text: stack.banners.pasteAccessFixing ? "Open again" : "Fix"
            color: stack.theme.accent
            font.weight: Font.DemiBold
            onClicked: stack.banners.fixPasteAccess()
        }
    }
    Banner {
        visible: stack.banners.shownBanner === "paused"
        height: visible ? implicitHeight : 0
        symbol: "pause.circle.fill"
        title: "Clipboard capture is paused"
        titleWeight: Font.Medium
        foreground: stack.theme.orange
        background: Qt.rgba(stack.theme.orange.r, stack.theme.orange.g, stack.theme.orange.b, 0.12)
        hairline: Qt.rgba(stack.theme.orange.r, stack.theme.orange.g, stack.theme.orange.b, 0.25)
        TextButton {
            text: "Resume"
            color: stack.theme.accent
            font.weight: Font.DemiBold
            onClicked: stack.banners.resumeCapture()
        }
    }
    Banner {
        visible: stack.banners.shownBanner === "routing"
        height: visible ? implicitHeight : 0
        symbol: "smallcircle.filled.circle.fill"
        symbolSize: 11
        pulses: true
        title: "Saving new copies to \u201C" + stack.banners.routingPinboard + "\u201D"
        titleWeight: Font.Medium
        foreground: stack.theme.red
        background: Qt.rgba(stack.theme.red.r, stack.theme.red.g, stack.theme.red.b, 0.1)
        hairline: Qt.rgba(stack.theme.red.r, stack.theme.red.g, stack.theme.red.b, 0.25)
        TextButton {
            text: "Stop"
            color: stack.theme.accent
            font.weight: Font.DemiBold
            onClicked: stack.banners.stopCaptureRoute()
        }
    }
}
