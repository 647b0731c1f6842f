import QtQuick

// The thin accent bar along the bottom edge: how far through the steps the user is. A started
// onboarding never shows less than a dot.
Item {
    id: bar
    property real progress: 0
    implicitHeight: 4
    height: 4

    Rectangle {
        objectName: "progressFill"
        height: 4
        radius: 2
        color: "#6c6cf8"  // the onboarding's accent
        width: Math.max(bar.progress * bar.width, bar.progress > 0 ? 8 : 0)
        Behavior on width { NumberAnimation { duration: 380; easing.type: Easing.OutCubic } }
    }
}
