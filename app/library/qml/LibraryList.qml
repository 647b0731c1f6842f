import QtQuick
import Morvel.Cards
import Morvel.Library

// The clips as a list: a header of column titles pinned at the top, one row per clip, the cells
// placed by the options' column layout so that they line up under their titles. A click selects
// (Shift: a range, Ctrl: one more); a right click opens the clip's menu; the row's hover buttons
// copy and delete its clip.
Item {
    id: list
    required property LibraryController library
    required property LibraryClipActions actions
    required property Theme theme
    signal clicked()

    readonly property real zoom: library.options.zoom
    readonly property var layout: { library.options.columns; return library.options.columnLayout(width) }
    readonly property real pictureSide: {
        const columns = layout.columns
        for (let i = 0; i < columns.length; ++i)
            if (columns[i].column === "preview")
                return columns[i].width
        return 0
    }

    function reveal() {
        const row = list.library.clips.rowOfClip(list.library.selectedId)
        if (row >= 0)
            view.positionViewAtIndex(row, ListView.Contain)
    }
    Connections {
        target: list.library
        function onSelectionChanged() { Qt.callLater(list.reveal) }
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
        contentWidth: list.layout.rowWidth
        flickableDirection: list.layout.scrollsSideways ? Flickable.HorizontalAndVerticalFlick
                                                       : Flickable.VerticalFlick
        headerPositioning: ListView.OverlayHeader
        header: Rectangle {
            z: 2
            width: Math.max(view.width, list.layout.rowWidth)
            height: 28
            color: list.theme.window
            Repeater {
                model: list.layout.columns
                Text {
                    required property var modelData
                    x: 16 + modelData.x
                    width: modelData.width
                    anchors.verticalCenter: parent.verticalCenter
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
        }

        delegate: Item {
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
            required property string copied
            required property bool sensitive
            required property string swatch
            required property string thumbnailSymbol

            width: Math.max(view.width, list.layout.rowWidth)
            height: Math.max(list.pictureSide, 18 * list.zoom) + 10 * list.zoom
            Accessible.role: Accessible.ListItem
            Accessible.name: row.sensitive ? "Sensitive clip" : row.title
            Accessible.selected: row.selected

            Rectangle {
                anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
                radius: 6
                color: row.selected
                       ? Qt.rgba(list.theme.accent.r, list.theme.accent.g, list.theme.accent.b, 0.22)
                       : (hover.hovered ? Qt.rgba(list.theme.label.r, list.theme.label.g, list.theme.label.b, 0.05)
                                        : "transparent")
            }
            Repeater {
                model: list.layout.columns
                Item {
                    id: cell
                    required property var modelData
                    x: 16 + modelData.x
                    width: modelData.width
                    height: row.height

                    Loader {
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        height: cell.modelData.column === "preview" ? list.pictureSide : implicitHeight
                        sourceComponent: cell.modelData.column === "preview" ? picture : words
                    }
                    // The preview column: a colour clip's colour, a text's symbol on a faint tile, else
                    // the card's face (its picture comes decoded off the main thread, and cached).
                    Component {
                        id: picture
                        Rectangle {
                            objectName: "thumbnail"
                            radius: 6
                            color: row.swatch.length > 0 ? row.swatch : list.theme.tileFill
                            clip: true
                            layer.enabled: row.sensitive
                            layer.effect: BlurredItem { radius: 6 }
                            Rectangle {
                                anchors.fill: parent
                                visible: row.swatch.length === 0 && row.thumbnailSymbol.length > 0
                                radius: 6
                                color: Qt.rgba(list.theme.secondaryLabel.r, list.theme.secondaryLabel.g,
                                               list.theme.secondaryLabel.b, 0.12)
                                Symbol {
                                    anchors.centerIn: parent
                                    name: row.thumbnailSymbol
                                    pointSize: 14 * list.zoom
                                    color: list.theme.tertiaryLabel
                                }
                            }
                            Loader {
                                anchors.fill: parent
                                active: row.swatch.length === 0 && row.thumbnailSymbol.length === 0
                                sourceComponent: Item {
                                    CardModel {
                                        id: face
                                        clip: row.item
                                        theme: list.theme
                                    }
                                    CardFace {
                                        anchors.fill: parent
                                        cardModel: face
                                        theme: list.theme
                                        radius: 6
                                    }
                                }
                            }
                        }
                    }
                    Component {
                        id: words
                        Text {
                            text: {
                                switch (cell.modelData.column) {
                                case "clip": return row.sensitive ? "\u2022".repeat(13) : row.title
                                case "extractedText": return row.extractedText
                                case "note": return row.note
                                case "type": return row.typeLabel
                                case "source": return row.source
                                case "pinboard": return row.pinboard
                                case "tags": return row.tags
                                case "size": return row.sizeText
                                case "copied": return row.copied
                                default: return ""
                                }
                            }
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: cell.modelData.column === "clip" ? 1 : 2
                            wrapMode: Text.NoWrap
                            font.pixelSize: (cell.modelData.column === "clip" ? 12 : 11) * list.zoom
                            color: cell.modelData.column === "clip" ? list.theme.label : list.theme.secondaryLabel
                        }
                    }
                }
            }
            LibraryHoverActions {
                // At the right of what is seen of the row, which may be wider than the list.
                x: Math.min(row.width, view.contentX + view.width) - width - 16
                anchors.verticalCenter: parent.verticalCenter
                visible: hover.hovered && !row.sensitive
                actions: list.actions
                clipId: row.clipId
                theme: list.theme
            }
            HoverHandler { id: hover }
            TapHandler {
                acceptedModifiers: Qt.NoModifier
                onTapped: { list.library.open(row.clipId); list.clicked() }
            }
            TapHandler {
                acceptedModifiers: Qt.ShiftModifier
                onTapped: { list.library.extendTo(row.clipId); list.clicked() }
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (point) => list.actions.showMenu(row.clipId, row.mapToGlobal(point.position))
            }
            TapHandler {
                acceptedModifiers: Qt.ControlModifier
                onTapped: { list.library.toggleSelected(row.clipId); list.clicked() }
            }
        }
    }
}
