import QtQuick
import QtQuick.Controls
import "../shell"

// The paste-access step: what Morvel needs and why, the way to allow it (or, where it can't be
// allowed, why not), "Not now", and the granted state that moves on by itself. `access` is the
// step's OnboardingAccessibility.
Item {
    id: step
    required property QtObject onboarding
    // The step the switch shows (not the one leaving): its keys work.
    property bool active: false
    readonly property QtObject access: onboarding.accessibility
    readonly property string stepState: access ? access.state : "granted"
    readonly property bool cannotBeAllowed: access !== null && access.explanation !== ""
    readonly property bool reduceMotion: onboarding.reduceMotion

    readonly property string titleText: stepState === "granted" ? "You're set" : "One permission, then you're set"
    readonly property string subtitleText: {
        if (stepState === "granted")
            return "Morvel can paste for you now."
        if (stepState === "waiting")
            return "In the system settings, switch on Morvel under Privacy & Security \u2192 Accessibility. This page moves on by itself."
        return "Morvel needs Accessibility to paste for you with Ctrl+V. Skip it and your clips still save, you'll just paste them by hand."
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 0

        Item { width: 1; height: 50 }
        Entrance {
            order: 0
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            AccessibilityIcon { onboarding: step.onboarding }
        }
        Item { width: 1; height: 22 }
        Entrance {
            order: 1
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            width: step.width - 80
            OnboardingTitle {
                objectName: "title"
                width: parent.width
                text: step.titleText
                family: step.onboarding.displayFamily
                size: 32
            }
        }
        Item { width: 1; height: 8 }
        Entrance {
            order: 2
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            Column {
                spacing: 6
                OnboardingSubtitle {
                    objectName: "subtitle"
                    width: 520
                    text: step.subtitleText
                }
                // Where it can never be allowed (Wayland, no XTEST), why.
                Text {
                    objectName: "explanation"
                    visible: step.cannotBeAllowed && step.stepState !== "granted"
                    width: 520
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                    font.family: "Inter"
                    font.pixelSize: 13
                    color: Qt.rgba(0, 0, 0, 0.62)
                    text: step.access ? step.access.explanation : ""
                }
            }
        }
        Item { width: 1; height: 26 }
        Entrance {
            order: 3
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            Item {
                width: Math.max(action.implicitWidth, done.implicitWidth)
                height: 42
                PillButton {
                    id: action
                    objectName: "grant"
                    anchors.centerIn: parent
                    visible: step.stepState !== "granted"
                    title: step.cannotBeAllowed ? "Continue" : (step.stepState === "waiting" ? "Waiting for you\u2026" : "Grant Accessibility")
                    minWidth: 176
                    isBusy: step.stepState === "waiting"
                    onClicked: step.access.grant()
                }
                Row {
                    id: done
                    objectName: "done"
                    anchors.centerIn: parent
                    visible: step.stepState === "granted"
                    spacing: 6
                    scale: visible ? 1 : 0.9
                    opacity: visible ? 1 : 0
                    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    Image {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        source: step.onboarding.symbol("checkmark.circle.fill", "regular", "#34c759", 36)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Done"
                        font.family: "Inter"
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        color: "#248a3d"
                    }
                }
            }
        }
        Item { width: 1; height: 12 }
        Entrance {
            order: 4
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            Item {
                width: Math.max(notNow.width, 1)
                height: 20
                QuietLink {
                    id: notNow
                    objectName: "notNow"
                    anchors.centerIn: parent
                    // Where it can't be allowed, Continue already says it; waiting has no settings
                    // page to open on Linux.
                    visible: step.stepState === "notGranted" && !step.cannotBeAllowed
                    title: "Not now"
                    onClicked: step.access.notNow()
                }
            }
        }
    }

    OnboardingFooter {
        onboarding: step.onboarding
        // Come back to after access was granted: nothing moves on by itself, so Continue does.
        PillButton {
            objectName: "continue"
            visible: step.access !== null && step.stepState === "granted"
            title: "Continue"
            minWidth: 128
            onClicked: step.onboarding.model.next()
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: step.active && step.stepState === "notGranted" && step.access !== null
        onActivated: step.access.grant()
    }
}
