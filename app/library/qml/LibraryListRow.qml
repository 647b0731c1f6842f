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
    required property int index
    required property string clipId
    required property bool selected
    required property string title
    required property string typeLabel
    required property string source
    required property string sourceIcon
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
    required property string thumbnailKind
    required property string thumbnailSymbol
    required property string picture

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
    // The cells end short of the hover buttons while they show; a text that wraps keeps the lines
    // it had (elided sooner), so the row keeps its height under the pointer.
    readonly property bool buttonsShown: hoverActions.visible
    readonly property real cellsEnd: buttonsShown ? hoverActions.x - 8 : width
    // Where the list is scrolled sideways, a cell of one line ends short of the edge of what is
    // seen, its text in an ellipsis there (one that wraps keeps its lines, and the row its height).
    readonly property real lineCellsEnd: buttonsShown ? cellsEnd : seenRight - 16

    // As tall as its tallest cell (at least the picture's side), 5 × zoom above and below.
    readonly property real tallestCell: {
        let tallest = pictureSide
        for (let i = 0; i < cells.count; ++i) {
            const cell = cells.itemAt(i)
            if (cell)
                tallest = Math.max(tallest, cell.contentHeight)
        }
        return tallest
    }
    height: tallestCell + 10 * zoom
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
    // A link's preview, a picture's metadata and, while its column shows, its recognised text.
    function shown() { row.library.clips.rowShown(row.clipId, row.textWanted, row.index) }
    onClipIdChanged: shown()
    onTextWantedChanged: shown()
    Component.onCompleted: shown()
    ListView.onReused: shown()

    Repeater {
        id: cells
        model: row.layout.columns
        Item {
            id: cell
            required property var modelData
            readonly property string column: modelData.column
            // The width the cell may draw in: all of it unless the hover buttons take its end.
            readonly property bool wraps: column === "extractedText" || column === "note"
                                          || (column === "clip" && row.textWanted)
            readonly property real room: Math.max(0, Math.min(modelData.width,
                                                              (wraps ? row.cellsEnd : row.lineCellsEnd) - x))
            readonly property real contentHeight: content.height
            x: 16 + modelData.x
            width: modelData.width
            height: row.height

            Loader {
                id: content
                anchors.verticalCenter: parent.verticalCenter
                width: cell.room
                height: cell.column === "preview" ? row.pictureSide : implicitHeight
                sourceComponent: {
                    switch (cell.column) {
                    case "preview": return thumbnailCell
                    case "clip": return titled
                    case "source": return sourceCell
                    case "size":
                    case "reminder":
                    case "copied": return figures
                    default: return words
                    }
                }
            }
            // The preview column: a colour clip's colour; a picture fitted, or a link's site icon,
            // on a faint tile; a drawing fitted; an icon's silhouette, a video's poster frame or a
            // document's thumbnail in the cards' views; a symbol on a faint tile for a text, and
            // for a picture or drawing until it arrives (decoded off the main thread and cached).
            Component {
                id: thumbnailCell
                Rectangle {
                    id: thumbnail
                    objectName: "thumbnail"
                    readonly property string kind: row.thumbnailKind
                    readonly property string symbol: row.swatch.length === 0 ? row.thumbnailSymbol : ""
                    readonly property color faint: row.theme.secondaryLabel
                    visible: cell.room >= row.pictureSide
                    radius: 6
                    color: row.swatch.length > 0 ? row.swatch : row.theme.tileFill
                    clip: true
                    layer.enabled: row.hidden
                    layer.effect: BlurredItem { radius: 6 }
                    Rectangle {
                        objectName: "thumbnailSymbol"
                        anchors.fill: parent
                        visible: thumbnail.symbol.length > 0 && !(drawn.item && drawn.item.loaded)
                        radius: 6
                        color: Qt.rgba(thumbnail.faint.r, thumbnail.faint.g, thumbnail.faint.b, 0.12)
                        Symbol {
                            anchors.centerIn: parent
                            name: thumbnail.symbol
                            pointSize: 14 * row.zoom
                            color: row.theme.tertiaryLabel
                        }
                    }
                    // One view at a time, made only for its kind.
                    Loader {
                        id: drawn
                        anchors.fill: parent
                        sourceComponent: {
                            switch (thumbnail.kind) {
                            case "icon": return iconThumbnail
                            case "video": return videoThumbnail
                            case "document": return documentThumbnail
                            default: return row.swatch.length === 0 && row.picture.length > 0 ? fitted : null
                            }
                        }
                    }
                    Component {
                        id: fitted
                        RoundedPicture {
                            objectName: "fittedPicture"
                            visible: loaded
                            source: row.picture
                            // A drawing sits on the tile itself; a picture or site icon on a faint one.
                            backdrop: thumbnail.kind === "drawing"
                                      ? "transparent"
                                      : Qt.rgba(thumbnail.faint.r, thumbnail.faint.g, thumbnail.faint.b, 0.08)
                            padding: thumbnail.kind === "drawing" ? 4 : (thumbnail.kind === "text" ? 9 : 0)
                            topLeftRadius: 6
                            topRightRadius: 6
                            bottomLeftRadius: 6
                            bottomRightRadius: 6
                        }
                    }
                    Component {
                        id: iconThumbnail
                        IconSVGPreview {
                            objectName: "iconThumbnail"
                            source: row.picture
                            padding: 6
                            topRadius: 6
                            bottomRadius: 6
                        }
                    }
                    Component {
                        id: videoThumbnail
                        VideoThumbView {
                            objectName: "videoThumbnail"
                            source: row.picture
                            playGlyphSize: 12
                            theme: row.theme
                            topRadius: 6
                            bottomRadius: 6
                        }
                    }
                    Component {
                        id: documentThumbnail
                        Item {
                            DocumentThumbView {
                                objectName: "documentThumbnail"
                                anchors { fill: parent; margins: 3 }
                                source: row.picture
                                showsName: false
                                scaleFactor: 14 * row.zoom / 34  // its symbol as big as the tiles'
                                theme: row.theme
                            }
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: "transparent"
                        border.width: 0.5
                        border.color: Qt.rgba(row.theme.label.r, row.theme.label.g, row.theme.label.b, 0.08)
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
                        property int restingLines: 1
                        onLineCountChanged: if (!row.buttonsShown) restingLines = lineCount
                        maximumLineCount: row.buttonsShown ? restingLines : (row.textWanted ? 2 : 1)
                        font.pixelSize: 12 * row.zoom
                        color: row.theme.label
                        layer.enabled: row.hidden
                        layer.effect: BlurredItem { radius: 3 }
                    }
                }
            }
            // The source column: the program's icon, when it has one, then its name.
            Component {
                id: sourceCell
                Item {
                    implicitHeight: Math.max(icon.height, name.implicitHeight)
                    Image {
                        id: icon
                        objectName: "sourceIcon"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.sourceIcon.length > 0 && parent.width >= 14 * row.zoom
                        width: visible ? 14 * row.zoom : 0
                        height: 14 * row.zoom
                        source: row.sourceIcon
                        sourceSize: Qt.size(28 * row.zoom, 28 * row.zoom)
                        fillMode: Image.Stretch
                        smooth: true
                        mipmap: true
                    }
                    Text {
                        id: name
                        anchors.verticalCenter: parent.verticalCenter
                        x: icon.visible ? icon.width + 5 : 0
                        width: Math.max(0, parent.width - x)
                        visible: width >= font.pixelSize * 2
                        text: row.source
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 11 * row.zoom
                        color: row.theme.secondaryLabel
                    }
                }
            }
            // Sizes and times, their digits of one width so that they line up down the column.
            Component {
                id: figures
                TabularText {
                    objectName: "figures"
                    visible: width >= pixelSize * 2
                    text: cell.column === "size" ? row.sizeText
                                                 : (cell.column === "reminder" ? row.reminder : row.copied)
                    pixelSize: 11 * row.zoom
                    color: row.theme.secondaryLabel
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            // The other texts: the recognised text in up to four lines, a note in two.
            Component {
                id: words
                Text {
                    visible: width >= font.pixelSize * 2
                    text: {
                        switch (cell.column) {
                        case "extractedText": return row.extractedText
                        case "note": return row.note
                        case "type": return row.typeLabel
                        case "pinboard": return row.pinboard
                        case "tags": return row.tags
                        default: return ""
                        }
                    }
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    readonly property int most: cell.column === "extractedText" ? 4 : (cell.column === "note" ? 2 : 1)
                    property int restingLines: 1
                    onLineCountChanged: if (!row.buttonsShown) restingLines = lineCount
                    maximumLineCount: row.buttonsShown ? restingLines : most
                    wrapMode: most > 1 ? Text.Wrap : Text.NoWrap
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
