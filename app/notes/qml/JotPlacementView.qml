import QtQuick
import "qrc:/morvel/shell"

// The jot panel in placement mode: drag it where notes should come up, then Done.
PanelTransitionContent {
    id: root

    required property QtObject panel
    // The window's colour where it cannot be see-through.
    readonly property color fill: style.panelFill

    width: 271
    height: 93
    transition: panel.transition
    slideFrom: panel.slideFrom

    JotStyle { id: style }

    Shortcut {
        sequences: ["Escape", "Return", "Enter"]
        onActivated: root.panel.placementDone()
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: style.panelFill

        MouseArea {
            anchors.fill: parent
            onPressed: root.panel.beginMove()
            onPositionChanged: root.panel.move()
            onReleased: root.panel.endMove()
        }

        Text {
            id: instruction
            objectName: "instruction"
            x: 16
            y: 14
            width: parent.width - 32
            text: "Drag me where you want\nnotes to appear"
            font.family: style.fontFamily
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.75)
        }

        Rectangle {
            objectName: "placementRow"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: instruction.bottom
            height: 34
            color: style.rowFill

            Text {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Anywhere on screen"
                font.family: style.fontFamily
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.45)
            }
            Text {
                objectName: "done"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: "Done"
                font.family: style.fontFamily
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: style.accent
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -6
                    onClicked: root.panel.placementDone()
                }
            }
        }

        // The accent bar along the bottom edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 4
            color: style.accent
        }
    }
}
