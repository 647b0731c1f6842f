import QtQuick
import Morvel.Cards
import Morvel.Library

// One clip of the list: a cell per shown column at the header's places, the selection and hover
// backgrounds, and the copy and delete buttons at the trailing edge of what is seen of the row
// while the pointer is over it; the cells under them give way so that nothing overlaps. A sensitive
// clip hides its title, tags, recognised text and picture until its lock button reveals them, and
// shows no hover buttons.
Item {
    id: row
    required property var item
    required property string clipId
    required property bool selected
    required property string title
    required property string typeLabel
    required property string source
    required property string pinboard
    required property string note
    required property string tags
    required property string extractedText
    required property string sizeText
    required property string reminder
    required property string copied
    required property bool sensitive
    required property bool revealed
    required property string swatch
    required property string thumbnailSymbol

    required property LibraryController library
    required property LibraryClipActions actions
    required property Theme theme
    required property var layout        // the options' column layout
    required property real zoom
    required property real pictureSide
    required property real seenRight    // where the part of the row in view ends, in the row
    signal clicked()

    readonly property bool hidden: sensitive && !revealed
    readonly property bool textWanted: {
        const columns = layout.columns
        for (let i = 0; i < columns.length; ++i)
            if (columns[i].column === "extractedText")
                return true
        return false
    }
    // The cells end short of the hover buttons while they show.
    readonly property real cellsEnd: hoverActions.visible ? hoverActions.x - 8 : width

    height: Math.max(pictureSide, 18 * zoom) + 10 * zoom
    Accessible.role: Accessible.ListItem
    Accessible.name: sensitive && !revealed ? "Sensitive clip" : title
    Accessible.selected: selected

    Rectangle {
        objectName: "rowBackground"
        anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
        radius: 6
        color: row.selected
               ? Qt.rgba(row.theme.accent.r, row.theme.accent.g, row.theme.accent.b, 0.22)
               : (hover.hovered ? Qt.rgba(row.theme.label.r, row.theme.label.g, row.theme.label.b, 0.05)
                                : "transparent")
    }
    Repeater {
        model: row.layout.columns
        Item {
            id: cell
            required property var modelData
            readonly property string column: modelData.column
            // The width the cell may draw in: all of it unless the hover buttons take its end.
            readonly property real room: Math.max(0, Math.min(modelData.width, row.cellsEnd - x))
            x: 16 + modelData.x
            width: modelData.width
            height: row.height

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                width: cell.room
                height: cell.column === "preview" ? row.pictureSide : implicitHeight
                sourceComponent: cell.column === "preview" ? picture : (cell.column === "clip" ? titled : words)
            }
            // The preview column: a colour clip's colour, a text's symbol on a faint tile, else
            // the card's face (its picture comes decoded off the main thread, and cached).
            Component {
                id: picture
                Rectangle {
                    objectName: "thumbnail"
                    visible: cell.room >= row.pictureSide
                    radius: 6
                    color: row.swatch.length > 0 ? row.swatch : row.theme.tileFill
                    clip: true
                    layer.enabled: row.hidden
                    layer.effect: BlurredItem { radius: 6 }
                    Rectangle {
                        anchors.fill: parent
                        visible: row.swatch.length === 0 && row.thumbnailSymbol.length > 0
                        radius: 6
                        color: Qt.rgba(row.theme.secondaryLabel.r, row.theme.secondaryLabel.g,
                                       row.theme.secondaryLabel.b, 0.12)
                        Symbol {
                            anchors.centerIn: parent
                            name: row.thumbnailSymbol
                            pointSize: 14 * row.zoom
                            color: row.theme.tertiaryLabel
                        }
                    }
                    Loader {
                        anchors.fill: parent
                        active: row.swatch.length === 0 && row.thumbnailSymbol.length === 0
                        sourceComponent: Item {
                            CardModel {
                                id: face
                                clip: row.item
                                theme: row.theme
                            }
                            CardFace {
                                anchors.fill: parent
                                cardModel: face
                                theme: row.theme
                                radius: 6
                            }
                        }
                    }
                }
            }
            // The clip column: a sensitive clip's lock (or hide) button, then the title.
            Component {
                id: titled
                Item {
                    implicitHeight: Math.max(title.implicitHeight, lock.height)
                    Item {
                        id: lock
                        objectName: "revealButton"
                        visible: row.sensitive
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.sensitive ? symbol.width : 0
                        height: symbol.height
                        Symbol {
                            id: symbol
                            name: row.revealed ? "eye.slash.fill" : "lock.fill"
                            pointSize: 11 * row.zoom
                            weight: "bold"
                            color: row.revealed ? row.theme.secondaryLabel : row.theme.orange
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: row.library.clips.toggleRevealed(row.clipId)
                        }
                        TooltipArea { text: row.revealed ? "Hide sensitive content" : "Reveal sensitive content" }
                        Accessible.role: Accessible.Button
                        Accessible.name: row.revealed ? "Hide sensitive content" : "Reveal sensitive content"
                    }
                    Text {
                        id: title
                        objectName: "rowTitle"
                        anchors.verticalCenter: parent.verticalCenter
                        x: row.sensitive ? lock.width + 6 : 0
                        width: Math.max(0, parent.width - x)
                        visible: width >= font.pixelSize * 2
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        wrapMode: row.textWanted ? Text.Wrap : Text.NoWrap
                        maximumLineCount: row.textWanted ? 2 : 1
                        font.pixelSize: 12 * row.zoom
                        color: row.theme.label
                        layer.enabled: row.hidden
                        layer.effect: BlurredItem { radius: 3 }
                    }
                }
            }
            Component {
                id: words
                Text {
                    visible: width >= font.pixelSize * 2
                    text: {
                        switch (cell.column) {
                        case "extractedText": return row.extractedText
                        case "note": return row.note
                        case "type": return row.typeLabel
                        case "source": return row.source
                        case "pinboard": return row.pinboard
                        case "tags": return row.tags
                        case "size": return row.sizeText
                        case "reminder": return row.reminder
                        case "copied": return row.copied
                        default: return ""
                        }
                    }
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 2
                    wrapMode: Text.NoWrap
                    font.pixelSize: 11 * row.zoom
                    color: row.theme.secondaryLabel
                }
            }
        }
    }
    LibraryHoverActions {
        id: hoverActions
        objectName: "rowHoverActions"
        x: row.seenRight - width - 16
        anchors.verticalCenter: parent.verticalCenter
        visible: hover.hovered && !row.sensitive
        actions: row.actions
        clipId: row.clipId
        theme: row.theme
    }
    HoverHandler { id: hover }
    TapHandler {
        acceptedModifiers: Qt.NoModifier
        onTapped: { row.library.open(row.clipId); row.clicked() }
    }
    TapHandler {
        acceptedModifiers: Qt.ShiftModifier
        onTapped: { row.library.extendTo(row.clipId); row.clicked() }
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => row.actions.showMenu(row.clipId, row.mapToGlobal(point.position))
    }
    TapHandler {
        acceptedModifiers: Qt.ControlModifier
        onTapped: { row.library.toggleSelected(row.clipId); row.clicked() }
    }
}
