import QtQuick
import Morvel.Cards

// The popup (and the paste board): the skin's background, then the header, the banners, the
// pills, the clip strip (or why it is empty) and the footer, top to bottom; the grip of a pinned
// popup and the tag toast over them. Everything it shows and does is the view's (`view`). A focus
// scope, so the field that has the keyboard keeps it when the panel gives the view the focus.
FocusScope {
    id: root
    required property var view

    BoardBackground {
        anchors.fill: parent
        visible: kind.length > 0
        kind: ["cuttingBoard", "corkBoard", "picnic", "blueprint"].indexOf(theme.background) >= 0 ? theme.background : ""
        matColour: theme.matColour
        gridIntensity: theme.matGridIntensity
    }
    Rectangle {
        anchors.fill: parent
        visible: ["cuttingBoard", "corkBoard", "picnic", "blueprint"].indexOf(theme.background) < 0
        color: theme.backgroundColor
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        topPadding: root.view.topInset
        spacing: 0

        Item {
            width: column.width
            height: header.implicitHeight + 14 + 8
            z: 1
            PopupHeader {
                id: header
                view: root.view
                anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 14; bottomMargin: 8 }
            }
        }

        Banner {
            visible: root.view.notchAppName.length > 0
            height: visible ? implicitHeight : 0
            symbol: "rectangle.split.3x1"
            title: root.view.notchAppName + " also opens from the notch."
            detail: "Open Morvel from the sides instead, so they don't clash?"
            spacing: 10
            foreground: root.view.notchBannerForeground.a > 0 ? root.view.notchBannerForeground : theme.label
            background: Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.1)
            hairline: Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.25)
            TextButton {
                text: "Keep the middle"
                color: parent.parent.foreground
                opacity: 0.75
                font.weight: Font.Medium
                onClicked: root.view.answerNotchApp(false)
            }
            TextButton {
                text: "Use the sides"
                color: theme.accent
                font.weight: Font.DemiBold
                onClicked: root.view.answerNotchApp(true)
            }
        }
        Banner {
            visible: root.view.showsPasteOffBanner
            height: visible ? implicitHeight : 0
            symbol: "exclamationmark.triangle.fill"
            title: root.view.pasteOffTitle
            detail: root.view.pasteOffDetail
            detailSize: 10
            detailOpacity: 0.8
            foreground: theme.orange
            background: Qt.rgba(theme.orange.r, theme.orange.g, theme.orange.b, 0.12)
            hairline: Qt.rgba(theme.orange.r, theme.orange.g, theme.orange.b, 0.25)
            TextButton {
                text: root.view.pasteAccessFixing ? "Open again" : "Fix"
                color: theme.accent
                font.weight: Font.DemiBold
                onClicked: root.view.fixPasteAccess()
            }
        }
        Banner {
            visible: root.view.showsPausedBanner
            height: visible ? implicitHeight : 0
            symbol: "pause.circle.fill"
            title: "Clipboard capture is paused"
            titleWeight: Font.Medium
            foreground: theme.orange
            background: Qt.rgba(theme.orange.r, theme.orange.g, theme.orange.b, 0.12)
            hairline: Qt.rgba(theme.orange.r, theme.orange.g, theme.orange.b, 0.25)
            TextButton {
                text: "Resume"
                color: theme.accent
                font.weight: Font.DemiBold
                onClicked: root.view.resumeCapture()
            }
        }
        Banner {
            visible: root.view.routingPinboard.length > 0
            height: visible ? implicitHeight : 0
            symbol: "smallcircle.filled.circle.fill"
            symbolSize: 11
            pulses: true
            title: "Saving new copies to \u201C" + root.view.routingPinboard + "\u201D"
            titleWeight: Font.Medium
            foreground: theme.red
            background: Qt.rgba(theme.red.r, theme.red.g, theme.red.b, 0.1)
            hairline: Qt.rgba(theme.red.r, theme.red.g, theme.red.b, 0.25)
            TextButton {
                text: "Stop"
                color: theme.accent
                font.weight: Font.DemiBold
                onClicked: root.view.stopCaptureRoute()
            }
        }

        CategoryStrip {
            id: pills
            view: root.view
            width: column.width
            height: 38
        }

        Item {
            width: column.width
            height: root.view.cardHeight + 12
            ClipStrip {
                anchors.fill: parent
                view: root.view
                visible: root.view.filtered.count > 0
            }
            EmptyState {
                anchors.fill: parent
                view: root.view
                visible: root.view.filtered.count === 0
            }
        }

        Item {
            width: column.width
            height: footer.implicitHeight + 12
            PopupFooter {
                id: footer
                view: root.view
                anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 6; bottomMargin: 6 }
            }
        }
    }

    // The grip of the popup pinned open; a press there moves the panel.
    Rectangle {
        visible: root.view.isPinned
        anchors { top: parent.top; topMargin: 4; horizontalCenter: parent.horizontalCenter }
        width: 28
        height: 3
        radius: 1.5
        color: Qt.rgba(theme.secondaryLabel.r, theme.secondaryLabel.g, theme.secondaryLabel.b, 0.3)
    }

    // The tag toast, 54 points above the bottom edge.
    TagToastView {
        id: tagToast
        anchors.horizontalCenter: parent.horizontalCenter
        visible: opacity > 0
        opacity: root.view.hasTagToast ? 1 : 0
        y: root.view.hasTagToast ? root.height - 54 - height : root.height
        tag: root.view.tagToastText
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
        onCommit: (text) => root.view.commitTagToast(text)
        onDismiss: root.view.dismissTagToast()
    }

    // Keys: Ctrl+1 to Ctrl+9 (with Alt for plain text) pick the n-th card; Escape leaves arranging
    // or multi-select (otherwise it is the panel's and closes it).
    Repeater {
        model: 9
        Item {
            required property int index
            Shortcut {
                sequences: ["Ctrl+" + (index + 1), "Ctrl+Alt+" + (index + 1)]
                enabled: index < root.view.filtered.count
                onActivated: root.view.digitPressed(index + 1)
            }
        }
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.view.escapeEnabled
        onActivated: root.view.escapePressed()
    }

    // The view's wish for the keyboard, and back.
    Connections {
        target: root.view
        function onSearchFocusedChanged() {
            if (root.view.searchFocused)
                header.searchInput.forceActiveFocus()
            else if (header.searchInput.activeFocus)
                root.forceActiveFocus()
        }
        function onNewPinboardFocusedChanged() {
            if (root.view.newPinboardFocused)
                pills.newPinboardInput.forceActiveFocus()
        }
    }
    Component.onCompleted: if (root.view.searchFocused) header.searchInput.forceActiveFocus()
}
