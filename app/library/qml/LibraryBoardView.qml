import QtQuick
import QtQuick.Controls
import Morvel.Cards
import Morvel.Library

// The clips as a board: the cards in the board's columns, each as tall as its clip asks. Only the
// cards near the visible part exist, each in a slot whose delegate shows the next card that comes
// near; a slot without a card hides (keeping what it drew). A click selects (Shift: a range,
// Ctrl: one more); a right click opens the clip's menu; while the pointer is over a card that is
// not sensitive its copy and delete buttons show.
Item {
    id: boardView
    required property LibraryController library
    required property LibraryBoard board
    required property LibraryClipActions actions
    required property Theme theme
    signal clicked()

    readonly property LibraryMotion motion: library.motion

    // The least scroll that shows the selected card, with the library's motion when it is near.
    function reveal() {
        const frame = boardView.board.cardFrame(boardView.library.selectedId)
        if (frame.height <= 0)
            return
        let target = flick.contentY
        if (frame.y < flick.contentY)
            target = Math.max(0, frame.y - 12)
        else if (frame.y + frame.height > flick.contentY + flick.height)
            target = Math.min(flick.contentHeight - flick.height, frame.y + frame.height + 12 - flick.height)
        scrolling.stop()
        if (target === flick.contentY)
            return
        if (motion.duration > 0 && Math.abs(target - flick.contentY) <= 2 * flick.height) {
            scrolling.to = target
            scrolling.start()
        } else {
            flick.contentY = target
        }
    }
    Connections {
        target: boardView.library
        function onSelectionChanged() { Qt.callLater(boardView.reveal) }
    }
    Component.onCompleted: Qt.callLater(boardView.reveal)
    NumberAnimation {
        id: scrolling
        target: flick
        property: "contentY"
        duration: boardView.motion.duration
        easing: boardView.motion.curve
    }
    // Laid out in another number of columns, the board fades in anew rather than cards moving
    // between columns.
    readonly property int columns: board.columnCount
    onColumnsChanged: if (motion.duration > 0) relaid.restart()
    NumberAnimation {
        id: relaid
        target: flick
        property: "opacity"
        from: 0
        to: 1
        duration: boardView.motion.duration
        easing: boardView.motion.curve
    }

    Flickable {
        id: flick
        objectName: "libraryBoard"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: boardView.board.contentHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        onWidthChanged: boardView.board.width = width
        onHeightChanged: boardView.board.viewportHeight = height
        onContentYChanged: boardView.board.viewportY = contentY
        Component.onCompleted: {
            boardView.board.width = width
            boardView.board.viewportHeight = height
            boardView.board.viewportY = contentY
        }
        // While the list shows, the board lays out nothing (every search and capture laid out
        // every clip for it).
        Component.onDestruction: boardView.board.width = 0

        Repeater {
            model: boardView.board.cards
            Item {
                id: cell
                required property var item
                required property string clipId
                required property real cardX
                required property real cardY
                required property real cardWidth
                required property real cardHeight
                required property bool selected
                required property bool sensitive
                required property bool placed
                visible: placed
                x: cardX
                y: cardY
                width: cardWidth
                height: cardHeight

                TileView {
                    id: tile
                    anchors.fill: parent
                    theme: boardView.theme
                    item: cell.item
                    selectionIndex: cell.selected ? 1 : 0
                    clickHint: "Click to preview"
                    reservesTopTrailing: true
                    Accessible.selected: cell.selected
                    onTapped: {
                        const modifiers = boardView.library.keyboardModifiers()
                        if (modifiers & Qt.ShiftModifier)
                            boardView.library.extendTo(cell.clipId)
                        else if (modifiers & Qt.ControlModifier)
                            boardView.library.toggleSelected(cell.clipId)
                        else
                            boardView.library.open(cell.clipId)
                        boardView.clicked()
                    }
                    onLongPressed: { boardView.library.open(cell.clipId); boardView.clicked() }
                    onExtractText: (text) => boardView.actions.copyPlainText(text)
                }
                HoverHandler { id: cardHover }
                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: (point) => boardView.actions.showMenu(cell.clipId, cell.mapToGlobal(point.position))
                }
                // Made while the pointer is over the card, in the corner its text keeps free: the
                // top right, the top left over a right-to-left text.
                Loader {
                    y: 8
                    x: tile.cardModel.textRightToLeft ? 8 : parent.width - width - 8
                    active: cardHover.hovered && !cell.sensitive
                    sourceComponent: LibraryHoverActions {
                        actions: boardView.actions
                        clipId: cell.clipId
                        theme: boardView.theme
                    }
                }
            }
        }
    }
}
