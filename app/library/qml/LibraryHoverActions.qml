import QtQuick
import Morvel.Cards
import Morvel.Library

// The copy and delete buttons a card or a row shows while the pointer is over it.
Row {
    id: hoverActions
    required property LibraryClipActions actions
    required property string clipId
    required property Theme theme
    spacing: 4

    LibraryHoverButton {
        objectName: "libraryHoverCopy"
        theme: hoverActions.theme
        symbol: "doc.on.doc"
        label: "Copy"
        onClicked: hoverActions.actions.copy(hoverActions.clipId)
    }
    LibraryHoverButton {
        objectName: "libraryHoverDelete"
        theme: hoverActions.theme
        symbol: "xmark"
        label: "Delete"
        isDestructive: true
        onClicked: hoverActions.actions.remove(hoverActions.clipId)
    }
}
