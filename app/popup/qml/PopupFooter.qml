import QtQuick
import Morvel.Cards

// The bottom row: the clip count and Quit, or in multi-select how to build a selection and what
// to do with it.
Item {
    id: footer
    required property var view
    implicitHeight: 28

    // The normal footer.
    Item {
        anchors.fill: parent
        visible: !footer.view.multiSelectMode
        Text {
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: footer.view.footerText
            textFormat: Text.PlainText
            color: theme.footerText
            font.family: Fonts.ui
            font.pixelSize: 11
        }
        TextButton {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: "Quit"
            color: theme.footerText
            onClicked: footer.view.quit()
        }
    }

    // The multi-select footer.
    Item {
        anchors.fill: parent
        visible: footer.view.multiSelectMode
        TextButton {
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: "Cancel"
            color: theme.footerText
            font.weight: Font.Medium
            onClicked: footer.view.exitMultiSelect()
        }
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 8
            visible: footer.view.selectionCount === 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Click clips in the order you want them"
                textFormat: Text.PlainText
                color: theme.footerText
                font.family: Fonts.ui
                font.pixelSize: 11
            }
            TextButton {
                anchors.verticalCenter: parent.verticalCenter
                text: "Select All"
                color: theme.footerText
                font.weight: Font.DemiBold
                onClicked: footer.view.selectAll()
            }
        }
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 8
            visible: footer.view.selectionCount > 0
            readonly property string n: String(footer.view.selectionCount)
            ActionPill {
                id: pinboards
                anchors.verticalCenter: parent.verticalCenter
                symbol: "pin"
                title: "Add " + parent.n + " to Pinboard"
                onClicked: {
                    const at = pinboards.mapToGlobal(0, pinboards.height)
                    footer.view.showSelectionPinboardMenu(at.x, at.y)
                }
            }
            ActionPill {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "list.number"
                title: "Paste multiple (" + parent.n + ")"
                onClicked: footer.view.pasteSequentially(false)
            }
            ActionPill {
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.view.orderedSelectionVisualCount >= 1
                symbol: "square.grid.2x2"
                title: "Paste as moodboard"
                onClicked: footer.view.pasteMoodBoard()
                onHoveredChanged: (hovered) => footer.view.moodBoardHovering = hovered
            }
            ActionPill {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "trash"
                title: "Delete " + parent.n
                onClicked: footer.view.deleteSelection()
                TooltipArea { text: "Delete the selected clips" }
            }
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 18 + 6
                height: 18
                Symbol {
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    name: "xmark.circle.fill"
                    pointSize: 14
                    color: theme.footerText
                    opacity: 0.7
                }
                TapHandler { onTapped: footer.view.clearSelection() }
            }
        }
    }
}
