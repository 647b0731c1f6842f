import QtQuick
import Morvel.Cards
import Morvel.Library

// The selected clip's inspector beside the clips, under a title and a close button.
Rectangle {
    id: pane
    required property LibraryController library
    required property LibraryInspector inspector
    required property LibraryClipActions actions
    required property Theme theme
    color: theme.window

    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 1
        color: pane.theme.tileStroke
    }
    Item {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 8 }
        height: 36
        Text {
            anchors { left: parent.left; right: close.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            text: "Preview"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: pane.theme.label
        }
        Rectangle {
            id: close
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            width: 24
            height: 24
            radius: 6
            color: closeHover.hovered ? pane.theme.controlBackground : "transparent"
            Accessible.role: Accessible.Button
            Accessible.name: "Hide preview (Esc)"
            Symbol {
                anchors.centerIn: parent
                name: "xmark"
                pointSize: 10
                color: pane.theme.secondaryLabel
            }
            HoverHandler { id: closeHover }
            MouseArea { anchors.fill: parent; onClicked: pane.library.closePreview() }
            TooltipArea { text: "Hide preview (Esc)" }
        }
    }
    InspectorView {
        objectName: "inspector"
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; leftMargin: 1 }
        inspector: pane.inspector
        actions: pane.actions
        theme: pane.theme
        libraryScale: pane.library.options.zoom
        visible: pane.visible
    }
}
