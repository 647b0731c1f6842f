import QtQuick
import Morvel.Cards
import Morvel.Popup

// The chip that makes a pinboard: a plus, or while adding the name field.
Item {
    id: chip
    required property NewPinboardModel model
    required property Theme theme
    property alias input: nameInput
    width: model.adding ? field.width : add.width
    height: model.adding ? field.height : add.height

    Item {
        id: add
        visible: !chip.model.adding
        width: 35
        height: 27
        GlassControl { anchors.fill: parent; theme: chip.theme }
        Symbol {
            anchors.centerIn: parent
            name: "plus"
            pointSize: 11
            weight: "bold"
            color: chip.theme.mutedText
        }
        TapHandler { onTapped: chip.model.start() }
        TooltipArea { text: "New pinboard" }
    }
    Item {
        id: field
        visible: chip.model.adding
        width: 12 + 11 + 5 + 104 + 12
        height: 28
        GlassControl { anchors.fill: parent; theme: chip.theme }
        Symbol {
            id: pin
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            name: "pin.fill"
            pointSize: 9
            color: chip.theme.mutedText
        }
        Item {
            anchors { left: pin.right; leftMargin: 5; verticalCenter: parent.verticalCenter }
            width: 104
            height: 18
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: nameInput.text.length === 0
                text: "Pinboard name"
                textFormat: Text.PlainText
                color: chip.theme.mutedText
                font.family: Fonts.ui
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            TextInput {
                id: nameInput
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                text: chip.model.name
                onTextEdited: chip.model.name = text
                color: chip.theme.controlTextStrong
                font.family: Fonts.ui
                font.pixelSize: 12
                font.weight: Font.Medium
                clip: true
                onAccepted: chip.model.commit()
                Keys.onEscapePressed: chip.model.cancel()
                onActiveFocusChanged: chip.model.focused = activeFocus
            }
        }
    }
}
