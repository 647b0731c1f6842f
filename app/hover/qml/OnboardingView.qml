import QtQuick
import QtQuick.Controls
import "../shell"

// The onboarding window's content: white, a faint dot grid, the current step sliding in from the
// side it comes from, and the progress along the bottom edge. `onboarding` is the OnboardingWindow
// it draws; its model knows the steps.
Item {
    id: view

    required property QtObject onboarding
    readonly property QtObject model: onboarding.model

    width: 770
    height: 438

    Rectangle { anchors.fill: parent; color: "white" }

    // Dragging the background moves the window (it has no title bar); a click stays a click.
    WindowDragArea {
        anchors.fill: parent
    }

    DotGrid { anchors.fill: parent }

    StackView {
        id: stack
        objectName: "steps"
        anchors.fill: parent
        clip: true

        readonly property real slide: view.model.forward ? 36 : -36
        // The leaving step also blurs: the coming one's blocks are still hidden at that moment
        // (they enter on their own), so it only slides and fades in. Less motion: a cross-fade.
        replaceEnter: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: view.onboarding.reduceMotion ? 0 : stack.slide; to: 0; duration: 380; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 380; easing.type: Easing.OutCubic }
            }
        }
        replaceExit: Transition {
            ParallelAnimation {
                NumberAnimation { property: "x"; from: 0; to: view.onboarding.reduceMotion ? 0 : -stack.slide; duration: 380; easing.type: Easing.OutCubic }
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 380; easing.type: Easing.OutCubic }
                NumberAnimation { property: "blur"; from: 0; to: view.onboarding.reduceMotion ? 0 : 1; duration: 380; easing.type: Easing.OutCubic }
            }
        }
    }

    function stepComponent(step) {
        switch (step) {
        case "accessibility": return accessibilityStep
        case "features": return featuresStep
        case "hover": return hoverStep
        default: return welcomeStep
        }
    }
    function showStep(animated) {
        const component = stepComponent(model.step)
        if (stack.depth === 0)
            stack.push(component, {}, StackView.Immediate)
        else
            stack.replace(component, {}, animated ? StackView.ReplaceTransition : StackView.Immediate)
    }
    Component.onCompleted: showStep(false)
    Connections {
        target: view.model
        function onIndexChanged() { view.showStep(true) }
    }

    Component { id: welcomeStep; StepPage { id: page; WelcomeStep { anchors.fill: parent; onboarding: view.onboarding; active: page.StackView.status === StackView.Active } } }
    Component { id: accessibilityStep; StepPage { id: page; AccessibilityStep { anchors.fill: parent; onboarding: view.onboarding; active: page.StackView.status === StackView.Active } } }
    Component { id: hoverStep; StepPage { id: page; HoverStep { anchors.fill: parent; onboarding: view.onboarding; active: page.StackView.status === StackView.Active } } }
    Component { id: featuresStep; StepPage { id: page; FeaturesStep { anchors.fill: parent; onboarding: view.onboarding; active: page.StackView.status === StackView.Active } } }

    OnboardingProgressBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        progress: view.model.progress
    }

    Shortcut {
        sequence: "Ctrl+["
        enabled: view.model.index >= 1
        onActivated: view.model.back()
    }
}
