import QtQuick
import Morvel.Cards
import Morvel.Popup

// The row of clip cards: one card per clip of the filtered list, sized by its picture, tilted by
// the skin, dimmed while the mood-board pill is hovered; a click pastes (or selects), a press
// held selects, a right click opens the card's menu, a drag takes clips out. A plain mouse wheel
// scrolls it sideways.
ListView {
    id: list
    objectName: "clipStrip"
    required property ClipStripModel strip
    required property Theme theme

    orientation: ListView.Horizontal
    spacing: list.strip.cardSpacing
    header: Item { width: list.strip.cardSpacing; height: 1 }
    footer: Item { width: list.strip.cardSpacing; height: 1 }
    topMargin: 6
    bottomMargin: 6
    clip: true
    interactive: false
    reuseItems: true
    // No cards built ahead: rows a search inserts within the buffer are built at once, in the
    // keystroke's frame (a few cards more each time); a card scrolled in is built as it comes.
    cacheBuffer: 0
    // No current card: the view keeps the selection. (A current card is followed through every
    // change of the rows, and its empty highlight slides after it, drawing frames for seconds.)
    currentIndex: -1
    highlightFollowsCurrentItem: false
    boundsBehavior: Flickable.StopAtBounds
    model: list.strip.rows

    HorizontalScrollWheel { target: list; blocked: list.strip.hoverRead.pointerOverExpandedCard }

    // A new strip starts again at the first card.
    Connections {
        target: list.strip
        function onResetRequested() {
            list.farthest = -1
            list.positionViewAtBeginning()
        }
    }

    // Cards that come into view, for the tip that follows scrolling far.
    property int farthest: -1
    function seen() {
        // (At the end the right edge falls in the footer's spacing.)
        const at = indexAt(contentX + width - 1, 80)
        const last = at >= 0 ? at : (atXEnd ? count - 1 : -1)
        list.strip.cardsShownTo(last)
        if (last > farthest) {
            farthest = last
            list.strip.cardAppeared(last)
        }
    }
    onContentXChanged: seen()
    onCountChanged: seen()
    // The end can also come to the view (a late measure of the cards), which then stays put.
    onAtXEndChanged: seen()

    delegate: Item {
        id: cell
        required property int index
        required property var item
        required property string clipId
        required property real tileWidth
        required property int selectionIndex
        required property bool expanded
        required property bool dimmed
        required property string searchQuery

        width: tileWidth
        height: list.strip.cardHeight
        // A card's width animates as its clip's changes; a card recycled for another clip takes
        // that clip's width at once (the view sets it between these two signals).
        property bool animatesWidth: true
        ListView.onPooled: animatesWidth = false
        ListView.onReused: animatesWidth = true
        Behavior on width {
            enabled: cell.animatesWidth
            NumberAnimation { duration: 320; easing.type: Easing.OutCubic }
        }

        TileView {
            id: card
            anchors.fill: parent
            theme: list.theme
            item: cell.item
            selectionIndex: cell.selectionIndex
            isMultiSelect: list.strip.isMultiSelect
            clockTick: list.strip.clockTick
            analyzesImages: true
            showsHoverRemove: true
            offersCopy: list.strip.offersCopy
            showsHoverControls: list.strip.coachTileID === cell.clipId
            searchQuery: cell.searchQuery
            isExpanded: cell.expanded
            showsCoach: list.strip.showsCoach
            tip: list.strip.coachTileID === cell.clipId ? list.strip.coachKind : ""
            helper: list.strip.helperClipID === cell.clipId
                    ? { kind: list.strip.helperKind, actionTitle: list.strip.helperActionTitle } : null
            // (The skin's name makes the tilt follow a change of skin.)
            rotation: list.theme.skinName, list.theme.tileTilt(cell.index, list.count)
            antialiasing: true
            opacity: cell.dimmed ? 0.32 : 1
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }

            onTapped: list.strip.tapCard(cell.clipId)
            onLongPressed: list.strip.longPressCard(cell.clipId)
            onExtractText: (text) => list.strip.extractText(text)
            onRemoveRequested: list.strip.removeCard(cell.clipId)
            onCopyRequested: list.strip.copyCard(cell.clipId)
            onHoverRead: (position) => list.strip.hoverCard(cell.clipId, position.x, position.y)
            onHoverEnded: list.strip.leaveCard(cell.clipId)
            onCoachShown: list.strip.coachShown(cell.clipId)
            onHelperAction: list.strip.helperAction(cell.clipId)
            onTipClosed: (which) => list.strip.closeTip(which)
            onReminderMenuRequested: (at) => list.strip.showReminderMenu(cell.clipId, at.x, at.y)
        }
        // A drag of more than 4 px takes the press from the card and drags its clips out.
        DragHandler {
            target: null
            dragThreshold: 4
            acceptedButtons: Qt.LeftButton
            onActiveChanged: {
                if (!active)
                    return
                card.cancelPress()
                list.strip.dragCard(cell.clipId, cell)
            }
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => {
                const at = cell.mapToGlobal(point.position.x, point.position.y)
                list.strip.showCardMenu(cell.clipId, at.x, at.y)
            }
        }
    }
}
