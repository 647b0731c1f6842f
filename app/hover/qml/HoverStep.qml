import QtQuick
import QtQuick.Controls
import "../shell"

// The hover step: opening Morvel by resting the pointer at the top of the screen, on or off, and
// while on, the size of the spot and the rest time. `hover` is the step's OnboardingHoverStep; it
// writes the settings at once.
Item {
    id: step
    required property QtObject onboarding
    // The step the switch shows (not the one leaving): its keys work.
    property bool active: false
    readonly property QtObject hover: onboarding.hover
    readonly property bool reduceMotion: onboarding.reduceMotion

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 34
        spacing: 0

        Entrance {
            order: 0
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            width: step.width - 80
            OnboardingTitle {
                objectName: "title"
                width: parent.width
                text: step.hover.enabled ? "Open Morvel by hovering at the top of the screen" : "How Morvel opens"
                family: step.onboarding.displayFamily
                size: 32
            }
        }
        Item { width: 1; height: 8 }
        Entrance {
            order: 1
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            OnboardingSubtitle {
                objectName: "subtitle"
                width: 580
                text: step.hover.enabled
                      ? "No shortcut to remember. Rest your pointer at the top of your screen and Morvel drops down."
                      : "Hovering is off. You'll open Morvel with Ctrl+Super+V, or by clicking its tray icon."
            }
        }
        Item { width: 1; height: 22 }
        Entrance {
            order: 2
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            Rectangle {
                objectName: "card"
                width: 420
                height: card.implicitHeight + 32
                radius: 14
                color: Qt.rgba(0.955, 0.955, 0.955, 1)
                border.color: Qt.rgba(0, 0, 0, 0.07)
                border.width: 1
                Behavior on height { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                clip: true

                Column {
                    id: card
                    x: 20
                    y: 16
                    width: parent.width - 40
                    spacing: 12

                    Item {
                        width: parent.width
                        height: toggle.implicitHeight
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Open Morvel when I hover at the top"
                            textFormat: Text.PlainText
                            font.family: "Inter"
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: "black"
                        }
                        ToggleSwitch {
                            id: toggle
                            objectName: "hoverSwitch"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            checked: step.hover.enabled
                            accent: "#6c6cf8"
                            onToggled: step.hover.enabled = checked
                        }
                    }
                    Column {
                        visible: step.hover.enabled
                        width: parent.width
                        spacing: 12
                        TuningRow {
                            label: "How wide the spot is"
                            from: 120; to: 800
                            value: step.hover.spotWidth
                            valueText: step.hover.widthText
                            onProposed: (v) => step.hover.spotWidth = v
                        }
                        TuningRow {
                            label: "How far down it reaches"
                            from: 20; to: 120
                            value: step.hover.spotHeight
                            valueText: step.hover.heightText
                            onProposed: (v) => step.hover.spotHeight = v
                        }
                        TuningRow {
                            label: "How long to rest there"
                            from: 0; to: 1
                            value: step.hover.delay
                            valueText: step.hover.delayText
                            onProposed: (v) => step.hover.delay = v
                        }
                        Rectangle { width: parent.width; height: 1; color: Qt.rgba(0, 0, 0, 0.1) }
                        Row {
                            width: parent.width
                            spacing: 16
                            Text {
                                width: parent.width - reset.width - parent.spacing
                                objectName: "feedback"
                                text: step.onboarding.rehearsal ? step.onboarding.rehearsal.feedbackLine
                                                                : "Hover at the top of the screen to try it. You can change these later in Settings."
                                textFormat: Text.PlainText
                                wrapMode: Text.WordWrap
                                font.family: "Inter"
                                font.pixelSize: 11
                                color: Qt.rgba(0, 0, 0, 0.55)
                            }
                            Text {
                                id: reset
                                objectName: "reset"
                                text: step.hover.isAtRecommended ? "Recommended" : "Reset to recommended"
                                textFormat: Text.PlainText
                                font.family: "Inter"
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                color: step.hover.isAtRecommended ? Qt.rgba(0, 0, 0, 0.35) : "#6c6cf8"
                                MouseArea {
                                    anchors.fill: parent
                                    enabled: !step.hover.isAtRecommended
                                    cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                    onClicked: step.hover.resetToRecommended()
                                }
                            }
                        }
                    }
                    Text {
                        visible: !step.hover.enabled
                        text: "You can turn this back on any time in Settings \u2192 Opening Morvel."
                        textFormat: Text.PlainText
                        font.family: "Inter"
                        font.pixelSize: 11
                        color: Qt.rgba(0, 0, 0, 0.55)
                    }
                }
            }
        }
    }

    OnboardingFooter {
        onboarding: step.onboarding
        PillButton {
            objectName: "continue"
            title: "Continue"
            minWidth: 128
            onClicked: step.onboarding.model.next()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: step.active
        onActivated: step.onboarding.model.next()
    }
}
