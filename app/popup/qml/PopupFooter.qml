import QtQuick
import Morvel.Cards
import Morvel.Popup

// The bottom row: the clip count and Quit, or in multi-select how to build a selection and what
// to do with it.
Item {
    id: footer
    required property PopupSearch search
    required property PopupSelection selection
    required property Theme theme
    signal quitClicked()
    implicitHeight: 28

    // The normal footer.
    Item {
        anchors.fill: parent
        visible: !footer.selection.multiSelectMode
        Text {
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: footer.search.footerText
            textFormat: Text.PlainText
            color: footer.theme.footerText
            font.family: Fonts.ui
            font.pixelSize: 11
        }
        TextButton {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: "Quit"
            color: footer.theme.footerText
            onClicked: footer.quitClicked()
        }
    }

    // The multi-select footer.
    Item {
        anchors.fill: parent
        visible: footer.selection.multiSelectMode
        TextButton {
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: "Cancel"
            color: footer.theme.footerText
            font.weight: Font.Medium
            onClicked: footer.selection.exitMultiSelect()
        }
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 8
            visible: footer.selection.count === 0
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Click clips in the order you want them"
                textFormat: Text.PlainText
                color: footer.theme.footerText
                font.family: Fonts.ui
                font.pixelSize: 11
            }
            TextButton {
                anchors.verticalCenter: parent.verticalCenter
                text: "Select All"
                color: footer.theme.footerText
                font.weight: Font.DemiBold
                onClicked: footer.selection.selectAll()
            }
        }
        Row {
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 8
            visible: footer.selection.count > 0
            readonly property string n: String(footer.selection.count)
            ActionPill {
                id: pinboards
                theme: footer.theme
                anchors.verticalCenter: parent.verticalCenter
                symbol: "pin"
                title: "Add " + parent.n + " to Pinboard"
                onClicked: {
                    const at = pinboards.mapToGlobal(0, pinboards.height)
                    footer.selection.showPinboardMenu(at.x, at.y)
                }
            }
            ActionPill {
                theme: footer.theme
                anchors.verticalCenter: parent.verticalCenter
                symbol: "list.number"
                title: "Paste multiple (" + parent.n + ")"
                onClicked: footer.selection.pasteSequentially(false)
            }
            ActionPill {
                theme: footer.theme
                anchors.verticalCenter: parent.verticalCenter
                visible: footer.selection.pictureCount >= 1
                symbol: "square.grid.2x2"
                title: "Paste as moodboard"
                onClicked: footer.selection.pasteMoodBoard()
                onHoveredChanged: (hovered) => footer.selection.moodBoardHovering = hovered
            }
            ActionPill {
                theme: footer.theme
                anchors.verticalCenter: parent.verticalCenter
                symbol: "trash"
                title: "Delete " + parent.n
                onClicked: footer.selection.deleteSelection()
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
                    color: footer.theme.footerText
                    opacity: 0.7
                }
                TapHandler { onTapped: footer.selection.clearSelection() }
            }
        }
    }
}
