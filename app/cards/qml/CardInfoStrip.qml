import QtQuick
import Morvel.Cards

// The row under a card's face: where the clip came from, how long ago, the note mark, and the
// type pill (or the reminder badge) whose tooltip gives the clip's measurements.
Item {
    id: strip
    required property CardModel cardModel
    required property Theme theme
    property real radius: 14
    // A card with a reminder shows its badge in place of the type pill; a click on it asks for the
    // reminder's menu.
    signal reminderMenuRequested(point globalPosition)
    property Component reminderBadge: Component {
        ReminderBadge {
            cardModel: strip.cardModel
            theme: strip.theme
            onClicked: (at) => strip.reminderMenuRequested(at)
        }
    }

    implicitHeight: row.implicitHeight + 12
    height: implicitHeight

    // The width the age and the trailing pill share: the row less the source, the note mark, the
    // gaps and the spacer's least. The age keeps its whole text; the pill gives way first.
    readonly property real sharedWidth: row.width - source.width - (noteMark.visible ? noteMark.width + row.spacing : 0)
                                        - row.spacing * 3 - 4

    RoundedPicture {
        anchors.fill: parent
        backdrop: strip.theme.infoStripFill
        bottomLeftRadius: strip.radius
        bottomRightRadius: strip.radius
    }

    Row {
        id: row
        x: 8
        y: 6
        width: parent.width - 16
        spacing: 5

        Item {
            id: source
            width: 13
            height: 13
            anchors.verticalCenter: parent.verticalCenter
            Image {
                anchors.fill: parent
                visible: strip.cardModel.sourceIcon.length > 0
                source: strip.cardModel.sourceIcon
                sourceSize: Qt.size(26, 26)
                smooth: true
                mipmap: true
                TooltipArea { text: strip.cardModel.sourceApp }
            }
            Symbol {
                anchors.centerIn: parent
                visible: strip.cardModel.sourceIcon.length === 0
                name: strip.cardModel.categorySymbol
                pointSize: 10
                color: strip.theme.secondaryText
            }
        }
        Text {
            id: age
            objectName: "cardAge"
            anchors.verticalCenter: parent.verticalCenter
            visible: !strip.cardModel.hasReminder
            text: strip.cardModel.relativeTime
            textFormat: Text.PlainText
            font.family: Fonts.ui
            font.pixelSize: 10
            color: strip.theme.secondaryText
            width: Math.min(implicitWidth, strip.sharedWidth - trailing.width)
            elide: Text.ElideRight
        }
        Item {  // the spacer takes the free width, at least 4
            height: 1
            width: Math.max(4, row.width - source.width - (age.visible ? age.width : 0)
                                - (noteMark.visible ? noteMark.width : 0) - trailing.width
                                - row.spacing * (noteMark.visible ? 4 : 3))
        }
        Symbol {
            id: noteMark
            anchors.verticalCenter: parent.verticalCenter
            visible: strip.cardModel.note.length > 0
            name: "note.text"
            pointSize: 9
            color: strip.theme.secondaryText
            TooltipArea { text: strip.cardModel.note }
        }
        Item {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            width: strip.cardModel.hasReminder && strip.reminderBadge ? badge.width : (pill.visible ? pill.width : 0)
            height: pill.height
            Loader {
                id: badge
                active: strip.cardModel.hasReminder && strip.reminderBadge !== null
                sourceComponent: strip.reminderBadge
            }
            Rectangle {
                id: pill
                objectName: "typePill"
                // Down to a short type word's width ("Text", "link"), the rest elided; with less
                // room (a date beside it), not shown.
                readonly property real room: strip.sharedWidth - (age.visible ? age.implicitWidth : 0)
                visible: !badge.active && room >= 30
                width: Math.min(pillText.implicitWidth + 10, room)
                height: pillText.implicitHeight + 6
                radius: height / 2
                color: strip.cardModel.pillFill
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, pill.width - 10)
                    elide: Text.ElideRight
                    text: strip.cardModel.typePillLabel
                    textFormat: Text.PlainText
                    font.family: Fonts.ui
                    font.pixelSize: 8
                    font.weight: Font.Medium
                    color: "white"
                }
                HoverHandler {
                    onHoveredChanged: {
                        if (hovered)
                            TooltipPresenter.enter(pill, strip.cardModel.pillTooltip())
                        else
                            TooltipPresenter.leave(pill)
                    }
                }
            }
        }
    }
}
