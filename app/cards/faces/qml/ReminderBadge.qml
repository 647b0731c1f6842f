import QtQuick
import Morvel.Cards

// The reminder pill of a card's info strip: when the reminder fires, or how long ago it fell due
// (orange); a click asks for its menu.
Item {
    id: badge
    required property CardModel cardModel
    required property Theme theme
    signal clicked(point globalPosition)

    readonly property bool due: cardModel.reminderDue
    readonly property color tint: due ? "#f08a00" : theme.secondaryText

    objectName: "reminderBadge"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Row {
        id: row
        spacing: 3
        Text {
            objectName: "reminderBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.cardModel.reminderBadge
            textFormat: Text.PlainText
            maximumLineCount: 1
            font.family: Fonts.ui
            font.pixelSize: 10
            font.weight: badge.due ? Font.DemiBold : Font.Normal
            color: badge.tint
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: badge.due ? "alarm.fill" : "alarm"
            weight: "bold"
            pointSize: 9
            color: badge.tint
        }
    }
    TooltipArea { text: badge.due ? "Reminder due. Click to change it." : "Reminder. Click to change it." }
    TapHandler {
        onTapped: (point) => badge.clicked(badge.mapToGlobal(point.position.x, point.position.y))
    }
}
