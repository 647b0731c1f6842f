import QtQuick
import Morvel.Cards
import Morvel.Library

// The library window's content: the sidebar of filters, the toolbar with the search, the clips as
// a board or a list, and the preview of the selected clip beside them.
Rectangle {
    id: root
    required property LibraryController library
    required property LibraryBoard board
    required property LibraryInspector inspector
    required property LibraryClipActions actions
    required property Theme theme
    color: theme.window
    // The detail column beside the sidebar; the pane's width while its edge is dragged (-1 otherwise).
    readonly property real detailWidth: width - sidebar.width - 1
    readonly property bool sidePane: library.previewShowing && !library.isLarge
    property real draggingWidth: -1

    // Zoom from anywhere in the window.
    Shortcut { sequences: ["Ctrl++", "Ctrl+="]; onActivated: root.library.options.bigger() }
    Shortcut { sequence: "Ctrl+-"; onActivated: root.library.options.smaller() }
    Shortcut { sequence: "Ctrl+0"; onActivated: root.library.options.actualSize() }
    Shortcut { sequence: "Ctrl+F"; onActivated: toolbar.focusSearch() }
    // The selected clip's menu from the keyboard.
    Shortcut {
        sequences: ["Menu", "Shift+F10"]
        onActivated: {
            if (root.library.selectedId.length > 0)
                root.actions.showMenu(root.library.selectedId, content.mapToGlobal(content.width / 2, content.height / 3))
        }
    }

    LibrarySidebar {
        id: sidebar
        library: root.library
        theme: root.theme
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 200
        onRowChosen: content.forceActiveFocus()
    }
    Rectangle {
        id: divider
        anchors { left: sidebar.right; top: parent.top; bottom: parent.bottom }
        width: 1
        color: root.theme.tileStroke
    }

    LibraryToolbar {
        id: toolbar
        library: root.library
        theme: root.theme
        anchors { left: divider.right; right: parent.right; top: parent.top }
        onSearchDone: content.forceActiveFocus()
    }

    FocusScope {
        id: content
        objectName: "libraryContent"
        anchors { left: divider.right; right: root.sidePane ? handle.left : parent.right; top: toolbar.bottom; bottom: parent.bottom }
        focus: true
        activeFocusOnTab: true
        clip: true
        Keys.onPressed: (event) => { event.accepted = root.library.handleKey(event.key, event.modifiers) }

        Loader {
            anchors.fill: parent
            // The first view is made between frames, after the window shows; a switch, at once.
            asynchronous: true
            onLoaded: asynchronous = false
            sourceComponent: root.library.isList ? listView : boardView
        }
        Component {
            id: listView
            LibraryList {
                library: root.library
                actions: root.actions
                theme: root.theme
                onClicked: content.forceActiveFocus()
            }
        }
        Component {
            id: boardView
            LibraryBoardView {
                library: root.library
                board: root.board
                actions: root.actions
                theme: root.theme
                onClicked: content.forceActiveFocus()
            }
        }
        LibraryEmptyState {
            anchors.centerIn: parent
            visible: root.library.clips.count === 0
            library: root.library
            theme: root.theme
        }
    }

    PreviewResizeHandle {
        id: handle
        options: root.library.options
        theme: root.theme
        anchors { right: pane.left; top: toolbar.bottom; bottom: parent.bottom }
        visible: root.sidePane
        width: visible ? implicitWidth : 0
        startWidth: root.draggingWidth >= 0 ? root.draggingWidth : root.library.options.previewWidth
        available: root.detailWidth
        onDragged: (width) => root.draggingWidth = width
        onEnded: {
            if (root.draggingWidth >= 0)
                root.library.options.previewWidth = root.draggingWidth
            root.draggingWidth = -1
        }
    }
    LibraryPreviewPane {
        id: pane
        objectName: "previewPane"
        library: root.library
        inspector: root.inspector
        actions: root.actions
        theme: root.theme
        anchors { right: parent.right; top: toolbar.bottom; bottom: parent.bottom }
        width: root.library.isLarge ? root.detailWidth
             : root.sidePane ? root.library.options.shownPreviewWidth(
                                   root.draggingWidth >= 0 ? root.draggingWidth : root.library.options.previewWidth,
                                   root.detailWidth)
             : 0
        visible: width > 0
        onContentWanted: content.forceActiveFocus()
    }
}
