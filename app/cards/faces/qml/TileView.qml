import QtQuick
import Morvel.Cards

// One clip as a card: the face over the info strip in a rounded frame that wears the theme,
// the selection tint and ring, the multi-select badge, the hover controls and the reveal of a
// sensitive clip. The builder gives it a size and the values below, and does the work of every
// signal; the card decides nothing about pasting.
//
// In a list view, one card per row, recycled:
//     ListView { reuseItems: true; model: clips   // a model with the role "item" (a ClipValue)
//                delegate: TileView { required property var item; theme: view.theme; width: 150; height: 160 } }
// Only `item` and `theme` are needed; the rest take the defaults of a card that offers nothing more.
Item {
    id: card

    // The builder's values.
    property var item                       // a ClipValue
    property int selectionIndex: 0          // position in the selection from 1; 0: not selected
    property bool isMultiSelect: false
    property int clockTick: 0
    property bool picturesProvided: false   // picture clips show `providedPicture` (else the store's)
    property string providedPicture: ""
    property bool analyzesImages: false
    property string clickHint: ""           // empty: the default texts
    property bool showsHoverRemove: false
    property bool offersCopy: false         // the copy control is available (copyRequested)
    property bool offersSelect: false       // the select control is available (selectRequested)
    property bool showsHoverControls: false
    property bool reservesTopTrailing: false
    property string searchQuery: ""
    property bool isExpanded: false
    property bool showsCoach: false
    property string tip: ""                 // the card tip it carries: "basics" (the card) or "copy"
    property var helper: null               // a helper tip beside it: { kind, actionTitle }
    required property Theme theme

    signal tapped()
    signal longPressed()
    signal extractText(string text)
    signal removeRequested()
    signal copyRequested()
    signal selectRequested()
    signal hoverRead(point position)        // in the card's coordinates
    signal hoverEnded()
    signal coachShown()
    signal reminderMenuRequested(point globalPosition)   // a click on the reminder badge
    signal helperAction()                   // the helper tip's action was chosen
    signal tipClosed(string which)          // "basics", "copy" or "helper": its close button

    readonly property CardModel cardModel: model
    readonly property real radius: 14

    CardModel {
        id: model
        clip: card.item
        theme: card.theme
        selectionIndex: card.selectionIndex
        isMultiSelect: card.isMultiSelect
        clockTick: card.clockTick
        picturesProvided: card.picturesProvided
        providedPicture: card.providedPicture
        analyzesImages: card.analyzesImages
        clickHint: card.clickHint
        showsHoverRemove: card.showsHoverRemove
        offersCopy: card.offersCopy
        offersSelect: card.offersSelect
        showsHoverControls: card.showsHoverControls
        reservesTopTrailing: card.reservesTopTrailing
        searchQuery: card.searchQuery
        isExpanded: card.isExpanded
        showsCoach: card.showsCoach
        hovered: hover.hovered
        onCoachShown: card.coachShown()
    }

    scale: model.hoverScale
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.InOutQuad } }
    // The software scene graph repaints each glyph only within a box measured for the unscaled
    // text: a scaled card's letters would lose their edges and keep stale pixels. There a scaled
    // card draws at its own size into a layer, which is then scaled whole.
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software && scale !== 1
    layer.smooth: true

    Loader {
        anchors.fill: parent
        active: card.theme.skinName === "corkBoard"
        sourceComponent: CardShadow { radius: card.radius }
    }

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: card.theme.tileFill
    }

    Item {
        id: contentArea
        anchors { top: parent.top; left: parent.left; right: parent.right; bottom: strip.top }
        clip: true
        enabled: !model.isMasked
        Accessible.ignored: model.isMasked
        layer.enabled: model.isMasked
        layer.effect: BlurredItem { radius: 7 }

        CardFace {
            anchors.fill: parent
            cardModel: model
            theme: card.theme
            radius: card.radius
        }
    }

    CardInfoStrip {
        id: strip
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        cardModel: model
        theme: card.theme
        radius: card.radius
        onReminderMenuRequested: (at) => card.reminderMenuRequested(at)
    }

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        visible: opacity > 0
        opacity: model.isSelected ? 1 : 0
        color: Qt.rgba(card.theme.accent.r, card.theme.accent.g, card.theme.accent.b, 0.18)
        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.InOutQuad } }
    }

    Rectangle {
        anchors.fill: parent
        radius: card.radius
        color: "transparent"
        border.color: model.borderColor
        border.width: model.borderWidth
    }

    Loader {
        x: 7
        y: 6
        active: card.theme.skinName === "corkBoard"
        sourceComponent: Pushpin { size: 18 }
    }

    CardControls {
        anchors.fill: parent
        card: card
        cardModel: model
        theme: card.theme
    }

    Loader {
        active: card.tip === "basics" || card.tip === "copy"
        sourceComponent: TipPopover {
            theme: card.theme
            anchorItem: card
            texts: TipTexts.cardTip(card.tip)
            onClosed: card.tipClosed(card.tip)
        }
    }

    Loader {
        active: card.helper !== null && card.helper !== undefined
        sourceComponent: TipPopover {
            theme: card.theme
            anchorItem: card
            texts: TipTexts.helperTip(card.helper.kind, card.helper.actionTitle || "")
            onActionChosen: card.helperAction()
            onClosed: card.tipClosed("helper")
        }
    }

    // A press that moved more than 10 px, or that a drag took over, is neither a click nor held.
    function cancelPress() { press.cancelled = true }
    TapHandler {
        id: press
        property bool cancelled: false
        longPressThreshold: 0.45
        dragThreshold: 10
        onPressedChanged: if (pressed) cancelled = false
        onPointChanged: {
            const moved = Qt.point(point.position.x - point.pressPosition.x, point.position.y - point.pressPosition.y)
            if (pressed && Math.hypot(moved.x, moved.y) > 10)
                cancelled = true
        }
        onTapped: if (!cancelled) card.tapped()
        onLongPressed: if (!cancelled) card.longPressed()
    }

    HoverHandler {
        id: hover
        onPointChanged: if (hovered) card.hoverRead(point.position)
        onHoveredChanged: if (!hovered) card.hoverEnded()
    }

    TooltipArea { text: model.cardTooltip }
}
