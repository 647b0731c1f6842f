import QtQuick
import QtQuick.Controls
import "../shell"

// The first step: the greeting, one sentence about Morvel and Continue (Return), over the mascot's
// dome rising from the bottom edge.
Item {
    id: step
    required property QtObject onboarding
    // The step the switch shows (not the one leaving): its keys work.
    property bool active: false
    readonly property bool reduceMotion: onboarding.reduceMotion
    property bool domeUp: false

    MascotDome {
        id: dome
        onboarding: step.onboarding
        anchors.horizontalCenter: parent.horizontalCenter
        y: step.domeUp ? 276 : 440
        // Below the window until it rises, so the first frame does not wait for it.
        visible: step.domeUp
        Behavior on y {
            NumberAnimation {
                duration: step.reduceMotion ? 200 : 700
                easing.type: step.reduceMotion ? Easing.OutQuad : Easing.OutBack
                easing.overshoot: 0.8
            }
        }
    }
    Timer {
        interval: step.reduceMotion ? 0 : 120
        running: true
        onTriggered: step.domeUp = true
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 62
        spacing: 0

        Entrance {
            order: 0
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            width: step.width - 80
            OnboardingTitle {
                objectName: "title"
                width: parent.width
                text: step.onboarding.model.welcomeTitle
                family: step.onboarding.displayFamily
                size: 35
            }
        }
        Item { width: 1; height: 8 }
        Entrance {
            order: 1
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            OnboardingSubtitle {
                width: 540
                text: "Everything you copy, kept, searchable, sorted, ready to paste back. Nothing leaves this computer. No account, no sync, no server."
            }
        }
        Item { width: 1; height: 28 }
        Entrance {
            order: 2
            reduceMotion: step.reduceMotion
            anchors.horizontalCenter: parent.horizontalCenter
            PillButton {
                objectName: "continue"
                title: "Continue"
                minWidth: 176
                onClicked: step.onboarding.model.next()
            }
        }
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: step.active
        onActivated: step.onboarding.model.next()
    }
}
