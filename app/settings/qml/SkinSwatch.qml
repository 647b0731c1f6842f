import QtQuick
import Morvel.Cards

// A small picture of a skin, drawn as the popup draws it: the skin's own board (the cutting mat
// with the stored mat, the cork, the picnic cloth, the blueprint sheet) or backdrop, with a
// miniature card on it (none on the cutting board; the cork board's pinned), outlined when chosen.
Item {
    id: swatch
    property string skin
    property color matColour
    property real gridIntensity
    property bool selected

    readonly property bool drawnBoard: ["cuttingBoard", "corkBoard", "picnic", "blueprint"].indexOf(skin) >= 0

    Item {
        id: board
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            radius: 10
            visible: !swatch.drawnBoard
            color: swatch.skin === "dark" ? "black" : swatch.skin === "light" ? Qt.rgba(0.925, 0.925, 0.925, 1) : "transparent"
            gradient: swatch.skin === "glass" ? glassGradient : null
            Gradient {
                id: glassGradient
                orientation: Gradient.Vertical
                GradientStop { position: 0; color: Qt.rgba(0.5, 0.5, 0.5, 0.35) }
                GradientStop { position: 1; color: Qt.rgba(0.5, 0.5, 0.5, 0.15) }
            }
        }
        BoardBackground {
            objectName: "board"
            anchors.fill: parent
            visible: swatch.drawnBoard
            kind: swatch.drawnBoard ? swatch.skin : ""
            step: swatch.skin === "blueprint" ? 12 : 24
            matColour: swatch.matColour
            gridIntensity: swatch.gridIntensity
            radius: 10
        }
        Rectangle {
            id: card
            visible: swatch.skin !== "cuttingBoard"
            anchors.centerIn: parent
            width: 58
            height: 34
            radius: 3
            color: swatch.skin === "dark" ? Qt.rgba(1, 1, 1, 0.12)
                 : swatch.skin === "picnic" ? Qt.rgba(0, 0, 0, 0.7)
                 : swatch.skin === "blueprint" ? Qt.rgba(0.03, 0.12, 0.33, 0.55)
                 : swatch.skin === "glass" ? Qt.rgba(1, 1, 1, 0.55)
                 : "white"
            border.width: swatch.skin === "blueprint" ? 1 : 0
            border.color: Qt.rgba(1, 1, 1, 0.55)
        }
        Pushpin {
            objectName: "pushpin"
            visible: swatch.skin === "corkBoard"
            size: 11
            x: card.x + 3 - size / 2
            y: card.y + 3 - size / 2
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: swatch.selected ? 2.5 : 0.5
        border.color: swatch.selected ? palette.highlight : Qt.rgba(0.5, 0.5, 0.5, 0.5)
    }
}
