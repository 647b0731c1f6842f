import QtQuick
import Morvel.Cards

// One card of every kind on the surface of one skin, as the popup strip shows them.
Rectangle {
    id: gallery
    required property Theme galleryTheme
    required property var galleryClips
    property string searchQuery: "slides"

    width: cards.width + 24
    height: 160 + 24
    color: galleryTheme.backgroundColor

    BoardBackground {
        anchors.fill: parent
        kind: gallery.galleryTheme.background
        step: gallery.galleryTheme.background === "blueprint" ? 12 : 24
        matColour: gallery.galleryTheme.matColour
        gridIntensity: gallery.galleryTheme.matGridIntensity
    }

    Row {
        id: cards
        x: 12
        y: 12
        spacing: 12
        Repeater {
            model: gallery.galleryClips
            delegate: TileView {
                required property var modelData
                required property int index
                width: 150
                height: 160
                item: modelData.item
                theme: gallery.galleryTheme
                searchQuery: modelData.search ? gallery.searchQuery : ""
                isMultiSelect: modelData.multi === true
                selectionIndex: modelData.selected ? 2 : 0
                showsHoverControls: modelData.controls === true
                showsHoverRemove: modelData.controls === true
                isExpanded: modelData.expanded === true
                rotation: gallery.galleryTheme.tileTilt(index, gallery.galleryClips.length)
                antialiasing: true
            }
        }
    }
}
