import QtQuick
import QtQuick.Window
import Morvel.Cards
import Morvel.Library

// The selected clip's inspector beside the clips, or filling the detail column as the large
// preview; its header holds Large preview and close, and in the large preview previous and next.
Rectangle {
    id: pane
    required property LibraryController library
    required property LibraryInspector inspector
    required property LibraryClipActions actions
    required property LargePreviewTip largePreviewTip
    required property Theme theme
    color: theme.window
    // The board or the list should have the keyboard again.
    signal contentWanted()

    // One of the header's buttons: a symbol in a 22-point square, its help as tooltip and name.
    component HeaderButton: Rectangle {
        id: button
        property string symbol
        property string help
        signal pressed
        width: 22
        height: 22
        radius: 5
        color: hover.hovered || activeFocus ? pane.theme.controlBackground : "transparent"
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: help
        Accessible.onPressAction: pressed()
        Keys.onSpacePressed: pressed()
        Keys.onReturnPressed: pressed()
        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            pointSize: 11
            weight: "bold"
            color: pane.theme.secondaryLabel
        }
        HoverHandler { id: hover }
        MouseArea { anchors.fill: parent; onClicked: button.pressed() }
        TooltipArea { text: button.help }
    }

    Row {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 12; rightMargin: 12; topMargin: 8 }
        height: 22
        spacing: 4
        layoutDirection: Qt.RightToLeft
        HeaderButton {
            objectName: "closePreview"
            symbol: "xmark"
            help: "Close preview (Esc)"
            onPressed: pane.library.closePreview()
        }
        HeaderButton {
            id: largeButton
            objectName: "largePreview"
            symbol: pane.library.isLarge ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right"
            help: pane.library.isLarge ? "Back to the list beside the preview"
                                       : "Large preview: fill the window, with the words beside the picture"
            onPressed: {
                pane.largePreviewTip.toggleLargePreview()
                pane.contentWanted()
            }
        }
    }
    // The tip that suggests Large preview, under its button while the window shows.
    Loader {
        active: pane.largePreviewTip.showing && pane.library.windowOpen && !pane.library.isLarge
                && pane.Window.visibility !== Window.Hidden
        sourceComponent: TipPopover {
            objectName: "largePreviewTip"
            theme: pane.theme
            anchorItem: largeButton
            arrowEdge: "top"
            texts: TipTexts.helperTip("largePreview", "Turn on Large preview")
            onActionChosen: pane.largePreviewTip.turnOn()
            onClosed: pane.largePreviewTip.close()
        }
    }
    // In the large preview, the previous and next clip at the leading end.
    Row {
        anchors { left: parent.left; top: parent.top; leftMargin: 12; topMargin: 8 }
        spacing: 4
        visible: pane.library.isLarge
        HeaderButton {
            objectName: "previousClip"
            symbol: "chevron.left"
            help: "Previous clip (\u2190 or \u2191)"
            onPressed: pane.library.stepPreview(-1)
        }
        HeaderButton {
            objectName: "nextClip"
            symbol: "chevron.right"
            help: "Next clip (\u2192 or \u2193)"
            onPressed: pane.library.stepPreview(1)
        }
    }
    // Made while the window shows.
    Loader {
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; leftMargin: 1; topMargin: 4 }
        active: pane.library.windowOpen
        sourceComponent: InspectorView {
            objectName: "inspector"
            inspector: pane.inspector
            actions: pane.actions
            theme: pane.theme
            libraryScale: pane.library.options.zoom
            motion: pane.library.motion
            visible: pane.visible
        }
    }
}
