import QtQuick

// A small picture of a skin: its backdrop with a miniature card, outlined when chosen.
Item {
    id: swatch
    property string skin
    property color matColour
    property bool selected

    Rectangle {
        id: backdrop
        anchors.fill: parent
        radius: 10
        clip: true
        color: swatch.skin === "dark" ? "black"
             : swatch.skin === "light" ? Qt.rgba(0.925, 0.925, 0.925, 1)
             : swatch.skin === "cuttingBoard" ? swatch.matColour
             : swatch.skin === "corkBoard" ? "#b9874f"
             : swatch.skin === "picnic" ? "#f4efe6"
             : swatch.skin === "blueprint" ? "#1d4f91"
             : "#c9ccd1"
        gradient: swatch.skin === "glass" ? glassGradient : null
        Gradient {
            id: glassGradient
            orientation: Gradient.Vertical
            GradientStop { position: 0; color: Qt.rgba(0.5, 0.5, 0.5, 0.35) }
            GradientStop { position: 1; color: Qt.rgba(0.5, 0.5, 0.5, 0.15) }
        }
        // The mat's and the blueprint's grid, the picnic cloth's checks.
        Grid {
            visible: swatch.skin === "cuttingBoard" || swatch.skin === "blueprint" || swatch.skin === "picnic"
            anchors.fill: parent
            columns: Math.max(1, Math.ceil(width / step))
            readonly property real step: swatch.skin === "blueprint" ? 12 : swatch.skin === "picnic" ? 10 : 24
            Repeater {
                model: parent.visible ? Math.ceil(backdrop.width / parent.step) * Math.ceil(backdrop.height / parent.step) : 0
                delegate: Rectangle {
                    required property int index
                    width: parent.step
                    height: parent.step
                    readonly property int cols: Math.ceil(backdrop.width / parent.step)
                    color: swatch.skin === "picnic" && (index % cols + Math.floor(index / cols)) % 2 === 0
                           ? Qt.rgba(0.85, 0.2, 0.2, 0.55) : "transparent"
                    border.width: swatch.skin === "picnic" ? 0 : 0.5
                    border.color: Qt.rgba(1, 1, 1, 0.3)
                }
            }
        }
        Rectangle {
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
            Rectangle {
                visible: swatch.skin === "corkBoard"
                x: -2
                y: -2
                width: 8
                height: 8
                radius: 4
                color: "#d9342b"
            }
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
