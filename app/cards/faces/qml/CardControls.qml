import QtQuick
import Morvel.Cards

// The multi-select badge and the small controls in a card's top corners. Each is made the first
// time it shows and kept after, so a card that never shows its controls never builds them.
Item {
    id: controls
    required property Item card
    required property CardModel cardModel
    required property Theme theme

    // Multi-select badge, top leading: an empty circle, or the position in the selection.
    Loader {
        x: 7
        y: 7
        active: controls.cardModel.isMultiSelect
        sourceComponent: Item {
            width: 17
            height: 17
            Rectangle {
                anchors.centerIn: parent
                visible: !controls.cardModel.isSelected
                width: 16
                height: 16
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.28)
                border.color: Qt.rgba(1, 1, 1, 0.9)
                border.width: 1.5
            }
            Rectangle {
                anchors.fill: parent
                visible: controls.cardModel.isSelected
                radius: width / 2
                color: controls.theme.accent
                border.color: "white"
                border.width: 1.5
                Text {
                    anchors.centerIn: parent
                    text: controls.cardModel.selectionIndex
                    font.family: Fonts.ui
                    font.pixelSize: 9
                    font.weight: Font.Bold
                    color: "white"
                }
            }
        }
    }

    // Recognised text, top trailing.
    LazyControl {
        anchors { top: parent.top; right: parent.right; margins: 6 }
        shown: controls.cardModel.showsOcrControl
        grows: true
        sourceComponent: Rectangle {
            width: 22
            height: 22
            radius: 7
            color: controls.theme.material
            border.color: Qt.rgba(1, 1, 1, 0.12)
            border.width: 0.5
            Symbol {
                anchors.centerIn: parent
                name: "text.viewfinder"
                pointSize: 12
                weight: "bold"
                color: controls.cardModel.hovered ? controls.theme.accent : controls.theme.secondaryLabel
            }
            MouseArea {
                anchors.fill: parent
                enabled: controls.cardModel.showsOcrControl
                onClicked: controls.card.extractText(controls.cardModel.extractedText())
            }
            TooltipArea { text: "Copy text from image" }
        }
    }

    // Select, top leading.
    LazyControl {
        x: 4
        y: 4
        shown: controls.cardModel.showsSelectControl
        sourceComponent: Item {
            width: 24
            height: 24
            Rectangle {
                anchors.centerIn: parent
                width: 17
                height: 17
                radius: 8.5
                color: Qt.rgba(0, 0, 0, 0.32)
                border.color: Qt.rgba(1, 1, 1, 0.95)
                border.width: 1.5
            }
            MouseArea {
                anchors.fill: parent
                enabled: controls.cardModel.showsSelectControl
                onClicked: controls.card.selectRequested()
            }
            TooltipArea { text: "Select several" }
            Accessible.role: Accessible.Button
            Accessible.name: "Select"
        }
    }

    // Copy without pasting, top trailing, left of the recognised-text and reveal controls.
    LazyControl {
        anchors { top: parent.top; right: parent.right; topMargin: 6 }
        anchors.rightMargin: controls.cardModel.copyTrailingPadding
        shown: controls.cardModel.showsCopyControl
        sourceComponent: LibraryHoverButton {
            theme: controls.theme
            symbol: "doc.on.doc"
            label: "Copy without pasting"
            enabled: controls.cardModel.showsCopyControl
            onClicked: controls.card.copyRequested()
        }
    }

    // Remove, top leading.
    LazyControl {
        x: 6
        y: 6
        shown: controls.cardModel.showsRemoveControl
        grows: true
        sourceComponent: Rectangle {
            width: 20
            height: 20
            radius: 10
            color: Qt.rgba(0, 0, 0, 0.55)
            border.color: Qt.rgba(1, 1, 1, 0.25)
            border.width: 0.5
            Symbol {
                anchors.centerIn: parent
                name: "xmark"
                pointSize: 10
                weight: "bold"
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                enabled: controls.cardModel.showsRemoveControl
                onClicked: controls.card.removeRequested()
            }
            TooltipArea { text: "Remove this clip" }
        }
    }

    // Reveal or hide a sensitive clip, top trailing; it appears without a transition.
    Loader {
        anchors { top: parent.top; right: parent.right; margins: 6 }
        active: controls.cardModel.showsRevealControl
        sourceComponent: Rectangle {
            width: 22
            height: 22
            radius: 7
            color: controls.theme.material
            border.color: Qt.rgba(1, 1, 1, 0.12)
            border.width: 0.5
            Symbol {
                anchors.centerIn: parent
                name: controls.cardModel.revealed ? "eye.slash.fill" : "lock.fill"
                pointSize: 11
                color: controls.cardModel.revealed ? controls.theme.secondaryLabel : controls.theme.orange
            }
            MouseArea {
                anchors.fill: parent
                onClicked: controls.cardModel.toggleReveal()
            }
            TooltipArea {
                text: controls.cardModel.revealed ? "Hide sensitive content" : "Reveal sensitive content"
            }
        }
    }
}
