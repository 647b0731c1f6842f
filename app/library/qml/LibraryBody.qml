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
    required property LargePreviewTip largePreviewTip
    required property Theme theme
    color: theme.window
    // The detail column beside the sidebar; the pane's width while its edge is dragged (-1 otherwise).
    readonly property real detailWidth: width - sidebar.width - 1
    readonly property bool sidePane: library.previewShowing && !library.isLarge
    property real draggingWidth: -1
    readonly property real sideWidth: library.options.shownPreviewWidth(
        draggingWidth >= 0 ? draggingWidth : library.options.previewWidth, detailWidth)
    // The side pane slides in from the trailing edge and out to it, keeping its width; the large
    // preview fades in and out. The clips take their new width at once.
    property real sideIn: sidePane ? 1 : 0
    Behavior on sideIn {
        enabled: root.library.motion.duration > 0
        NumberAnimation { duration: root.library.motion.duration; easing: root.library.motion.curve }
    }
    property real largeIn: library.isLarge ? 1 : 0
    Behavior on largeIn {
        enabled: root.library.motion.duration > 0
        NumberAnimation { duration: root.library.motion.duration; easing: root.library.motion.curve }
    }
    // The pane in the large preview's place while that shows or fades out (unless the side pane
    // comes in instead).
    readonly property bool paneLarge: library.isLarge || (largeIn > 0 && !sidePane)
    property real keptSideWidth: sideWidth
    Binding on keptSideWidth { when: root.sidePane; value: root.sideWidth; restoreMode: Binding.RestoreNone }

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
        anchors { left: divider.right; right: parent.right; top: toolbar.bottom; bottom: parent.bottom
                  rightMargin: root.sidePane ? root.sideWidth + handle.implicitWidth : 0 }
        focus: true
        activeFocusOnTab: true
        clip: true
        Keys.onPressed: (event) => { event.accepted = root.library.handleKey(event.key, event.modifiers) }

        Loader {
            id: viewLoader
            objectName: "libraryViews"
            anchors.fill: parent
            // Made between frames after the window shows, and made again so after each closing; a
            // switch, at once.
            active: root.library.windowOpen
            asynchronous: true
            onLoaded: {
                asynchronous = false
                if (root.library.motion.duration > 0)
                    viewFade.restart()
            }
            onActiveChanged: if (!active) asynchronous = true
            sourceComponent: root.library.isList ? listView : boardView
            // The view that comes (board or list) fades in.
            NumberAnimation {
                id: viewFade
                target: viewLoader.item
                property: "opacity"
                from: 0
                to: 1
                duration: root.library.motion.duration
                easing: root.library.motion.curve
            }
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
            visible: root.library.windowOpen && root.library.clips.count === 0
            library: root.library
            theme: root.theme
        }
    }

    PreviewResizeHandle {
        id: handle
        options: root.library.options
        theme: root.theme
        anchors { top: toolbar.bottom; bottom: parent.bottom }
        x: pane.x - width
        width: implicitWidth
        visible: root.sideIn > 0 && !root.paneLarge
        opacity: root.sideIn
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
        largePreviewTip: root.largePreviewTip
        theme: root.theme
        anchors { top: toolbar.bottom; bottom: parent.bottom }
        width: root.paneLarge ? root.detailWidth : root.keptSideWidth
        x: root.paneLarge ? root.width - root.detailWidth : root.width - root.sideIn * width
        opacity: root.paneLarge ? root.largeIn : 1
        visible: root.paneLarge ? root.largeIn > 0 : root.sideIn > 0
        onContentWanted: content.forceActiveFocus()
    }
}
