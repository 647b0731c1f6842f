import QtQuick
import QtQuick.Controls
import "../shell"

// The last step: five things Morvel can do as cards, a card with help and ideas, and "Start using
// Morvel" (Return), which ends the onboarding.
Item {
    id: step
    required property QtObject onboarding
    // The step the switch shows (not the one leaving): its keys work.
    property bool active: false
    readonly property bool reduceMotion: onboarding.reduceMotion

    readonly property var features: [
        {icon: "phosphor.squaresFour", title: "Moodboard", line: "Pick a few images. Paste them as one board."},
        {icon: "phosphor.pin", title: "Pinboard", line: "Pin the clips you reuse. They never get cleared."},
        {icon: "phosphor.notePencil", title: "Jot", line: "Right after you copy, note why you kept it."},
        {icon: "phosphor.magnifyingGlass", title: "Search anything", line: "Find clips by words, text in a picture, app or colour."},
        {icon: "phosphor.listNumbers", title: "Sequential pasting", line: "Line up clips, then paste them one after another."}
    ]

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        y: 38
        spacing: 0

        Entrance {
            order: 0
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            Row {
                spacing: 10
                OnboardingTitle {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "All the good stuff"
                    family: step.onboarding.displayFamily
                    size: 32
                }
                MascotBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: 2
                    onboarding: step.onboarding
                    size: 30
                }
                OnboardingTitle {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Morvel can do"
                    family: step.onboarding.displayFamily
                    size: 32
                }
            }
        }
        Item { width: 1; height: 26 }
        Grid {
            id: grid
            objectName: "cards"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 32
            anchors.rightMargin: 32
            columns: 3
            columnSpacing: 10
            rowSpacing: 10
            readonly property real cell: (width - 2 * columnSpacing) / 3

            Repeater {
                model: step.features
                Entrance {
                    required property var modelData
                    required property int index
                    order: index + 1
                    reduceMotion: step.reduceMotion
                    width: grid.cell
                    FeatureCard {
                        width: grid.cell
                        onboarding: step.onboarding
                        icon: modelData.icon
                        Text {
                            text: modelData.title
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            color: "black"
                        }
                        Text {
                            width: parent.width
                            text: modelData.line
                            textFormat: Text.PlainText
                            wrapMode: Text.WordWrap
                            font.family: "Inter"
                            font.pixelSize: 12
                            color: Qt.rgba(0, 0, 0, 0.55)
                        }
                    }
                }
            }
            Entrance {
                order: 6
                reduceMotion: step.reduceMotion
                width: grid.cell
                FeatureCard {
                    width: grid.cell
                    onboarding: step.onboarding
                    icon: "phosphor.lifebuoy"
                    Text {
                        text: "Help and ideas"
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: "black"
                    }
                    Column {
                        spacing: 3
                        CardLink { onboarding: step.onboarding; title: "Read the guide"; onClicked: step.onboarding.openHelp() }
                        CardLink { onboarding: step.onboarding; title: "Request a feature"; onClicked: step.onboarding.openRoadmap() }
                    }
                }
            }
        }
    }

    OnboardingFooter {
        onboarding: step.onboarding
        PillButton {
            objectName: "start"
            title: "Start using Morvel"
            minWidth: 174
            onClicked: step.onboarding.model.next()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: step.active
        onActivated: step.onboarding.model.next()
    }
}
