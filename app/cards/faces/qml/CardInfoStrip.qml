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
    // gaps and the spacer's least. The pill keeps its whole word; the age gives way.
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
            // Without the time of day when the whole age does not fit; elided as a last resort.
            readonly property real room: Math.max(0, strip.sharedWidth - trailing.width)
            text: wholeAge.advanceWidth <= room ? strip.cardModel.relativeTime : strip.cardModel.relativeDay
            textFormat: Text.PlainText
            font.family: Fonts.ui
            font.pixelSize: 10
            color: strip.theme.secondaryText
            width: Math.min(implicitWidth, room)
            elide: Text.ElideRight
            TextMetrics {
                id: wholeAge
                font: age.font
                text: strip.cardModel.relativeTime
            }
            TooltipArea { text: age.text !== strip.cardModel.relativeTime || age.truncated ? strip.cardModel.relativeTime : "" }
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
                visible: !badge.active
                width: pillText.implicitWidth + 10
                height: pillText.implicitHeight + 6
                radius: height / 2
                color: strip.cardModel.pillFill
                Text {
                    id: pillText
                    anchors.centerIn: parent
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
