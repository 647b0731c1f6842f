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

    function reveal() {
        const frame = boardView.board.cardFrame(boardView.library.selectedId)
        if (frame.height <= 0)
            return
        if (frame.y < flick.contentY)
            flick.contentY = Math.max(0, frame.y - 12)
        else if (frame.y + frame.height > flick.contentY + flick.height)
            flick.contentY = Math.min(flick.contentHeight - flick.height, frame.y + frame.height + 12 - flick.height)
    }
    Connections {
        target: boardView.library
        function onSelectionChanged() { Qt.callLater(boardView.reveal) }
    }
    Component.onCompleted: Qt.callLater(boardView.reveal)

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
                Loader {  // made while the pointer is over the card
                    anchors { top: parent.top; right: parent.right; margins: 8 }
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
