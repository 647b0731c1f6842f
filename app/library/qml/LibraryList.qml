import QtQuick
import QtQuick.Controls
import Morvel.Cards
import Morvel.Library

// The clips as a list: a header of column titles pinned at the top, one row per clip
// (LibraryListRow), the cells placed by the options' column layout so that they line up under their
// titles. A click selects (Shift: a range, Ctrl: one more); a right click opens the clip's menu.
Item {
    id: list
    required property LibraryController library
    required property LibraryClipActions actions
    required property Theme theme
    signal clicked()

    readonly property real zoom: library.options.zoom
    // Laid out again when the columns or the zoom change (a call binds to neither).
    readonly property var layout: { library.options.columns; list.zoom; return library.options.columnLayout(width) }
    readonly property real pictureSide: {
        const columns = layout.columns
        for (let i = 0; i < columns.length; ++i)
            if (columns[i].column === "preview")
                return columns[i].width
        return 0
    }

    readonly property LibraryMotion motion: library.motion

    // A list not laid out yet (no height) shows the selection once it has one. The least scroll
    // that shows the selected row, with the library's motion when it is near.
    property bool revealPending: false
    function reveal() {
        revealPending = view.height <= 0
        const row = list.library.clips.rowOfClip(list.library.selectedId)
        if (row < 0 || revealPending)
            return
        scrolling.stop()
        const from = view.contentY
        view.positionViewAtIndex(row, ListView.Contain)
        const target = view.contentY
        if (motion.duration > 0 && target !== from && Math.abs(target - from) <= 2 * view.height) {
            view.contentY = from
            scrolling.to = target
            scrolling.start()
        }
    }
    NumberAnimation {
        id: scrolling
        target: view
        property: "contentY"
        duration: list.motion.duration
        easing: list.motion.curve
    }
    Connections {
        target: list.library
        function onSelectionChanged() { Qt.callLater(list.reveal) }
    }
    Connections {
        target: list.library.clips
        function onRowsRewritten() {
            view.positionViewAtBeginning()
            Qt.callLater(list.reveal)
        }
    }
    Component.onCompleted: Qt.callLater(list.reveal)

    ListView {
        id: view
        objectName: "libraryList"
        anchors.fill: parent
        clip: true
        model: list.library.clips
        spacing: 2
        reuseItems: true
        keyNavigationEnabled: false
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        onHeightChanged: if (list.revealPending && height > 0) list.reveal()
        contentWidth: list.layout.rowWidth
        flickableDirection: list.layout.scrollsSideways ? Flickable.HorizontalAndVerticalFlick
                                                       : Flickable.VerticalFlick
        headerPositioning: ListView.OverlayHeader
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        // Shown while the columns need more room than the list has: there is more to the side.
        ScrollBar.horizontal: ScrollBar { policy: list.layout.scrollsSideways ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
        header: Rectangle {
            id: headerBar
            z: 2
            width: Math.max(view.width, list.layout.rowWidth)
            // The titles with 6 above and below, then the divider.
            height: Math.ceil(titleFont.height) + 13
            color: list.theme.window
            FontMetrics {
                id: titleFont
                font.pixelSize: 11 * list.zoom
                font.weight: Font.DemiBold
            }
            Repeater {
                model: list.layout.columns
                Text {
                    required property var modelData
                    x: 16 + modelData.x
                    width: modelData.width
                    // Made a moment before it has its parent: placed by the header itself.
                    y: Math.round((headerBar.height - height) / 2)
                    text: modelData.column === "preview" ? "" : modelData.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 11 * list.zoom
                    font.weight: Font.DemiBold
                    color: list.theme.secondaryLabel
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: list.theme.tileStroke
            }
            TooltipArea { text: "Right-click to choose which columns show" }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => list.actions.showColumnsMenu(headerBar.mapToGlobal(point.position))
            }
        }

        delegate: LibraryListRow {
            id: row
            width: Math.max(view.width, list.layout.rowWidth)
            library: list.library
            actions: list.actions
            theme: list.theme
            layout: list.layout
            zoom: list.zoom
            pictureSide: list.pictureSide
            // The hover buttons sit at the right of what is seen of the row, which may be wider
            // than the list.
            seenRight: Math.min(row.width, view.contentX + view.width)
            onClicked: list.clicked()
        }
    }
}
