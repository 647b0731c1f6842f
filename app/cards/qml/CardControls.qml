import QtQuick
import Morvel.Cards

// The multi-select badge and the small controls in a card's top corners.
Item {
    id: controls
    required property Item card
    required property CardModel cardModel
    required property Theme theme

    // Multi-select badge, top leading: an empty circle, or the position in the selection.
    Item {
        x: 7
        y: 7
        width: 17
        height: 17
        visible: controls.cardModel.isMultiSelect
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

    // Recognised text, top trailing.
    Rectangle {
        id: ocr
        anchors { top: parent.top; right: parent.right; margins: 6 }
        width: 22
        height: 22
        radius: 7
        color: controls.theme.material
        border.color: Qt.rgba(1, 1, 1, 0.12)
        border.width: 0.5
        readonly property bool shown: controls.cardModel.showsOcrControl
        visible: opacity > 0
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.00001
        Behavior on opacity { NumberAnimation { duration: 150 } }
        Behavior on scale { NumberAnimation { duration: 150 } }
        Symbol {
            anchors.centerIn: parent
            name: "text.viewfinder"
            pointSize: 12
            weight: "bold"
            color: controls.cardModel.hovered ? controls.theme.accent : controls.theme.secondaryLabel
        }
        MouseArea {
            anchors.fill: parent
            enabled: ocr.shown
            onClicked: controls.card.extractText(controls.cardModel.extractedText())
        }
        TooltipArea { text: "Copy text from image" }
    }

    // Select, top leading.
    Item {
        id: select
        x: 4
        y: 4
        width: 24
        height: 24
        readonly property bool shown: controls.cardModel.showsSelectControl
        visible: opacity > 0
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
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
            enabled: select.shown
            onClicked: controls.card.selectRequested()
        }
        TooltipArea { text: "Select several" }
        Accessible.role: Accessible.Button
        Accessible.name: "Select"
    }

    // Copy without pasting, top trailing, left of the recognised-text and reveal controls.
    LibraryHoverButton {
        id: copy
        anchors { top: parent.top; right: parent.right; topMargin: 6 }
        anchors.rightMargin: controls.cardModel.copyTrailingPadding
        theme: controls.theme
        symbol: "doc.on.doc"
        label: "Copy without pasting"
        readonly property bool shown: controls.cardModel.showsCopyControl
        visible: opacity > 0
        enabled: shown
        opacity: shown ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 120 } }
        onClicked: controls.card.copyRequested()
    }

    // Remove, top leading.
    Rectangle {
        id: remove
        x: 6
        y: 6
        width: 20
        height: 20
        radius: 10
        color: Qt.rgba(0, 0, 0, 0.55)
        border.color: Qt.rgba(1, 1, 1, 0.25)
        border.width: 0.5
        readonly property bool shown: controls.cardModel.showsRemoveControl
        visible: opacity > 0
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.00001
        Behavior on opacity { NumberAnimation { duration: 120 } }
        Behavior on scale { NumberAnimation { duration: 120 } }
        Symbol {
            anchors.centerIn: parent
            name: "xmark"
            pointSize: 10
            weight: "bold"
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            enabled: remove.shown
            onClicked: controls.card.removeRequested()
        }
        TooltipArea { text: "Remove this clip" }
    }

    // Reveal or hide a sensitive clip, top trailing.
    Rectangle {
        anchors { top: parent.top; right: parent.right; margins: 6 }
        width: 22
        height: 22
        radius: 7
        visible: controls.cardModel.showsRevealControl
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
