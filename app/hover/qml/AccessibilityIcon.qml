import QtQuick

// The paste-access step's picture: a blue rounded square with the accessibility figure, and the
// mascot's badge at its lower right corner.
Item {
    id: icon
    required property QtObject onboarding
    width: 90
    height: 86

    Rectangle {
        x: 10
        y: 8
        width: 80
        height: 80
        radius: 19
        color: Qt.rgba(0, 0, 0, 0.18)
        opacity: 0.6
    }
    Rectangle {
        x: 10
        y: 6
        width: 80
        height: 80
        radius: 19
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.25, 0.66, 1.0, 1) }
            GradientStop { position: 1; color: Qt.rgba(0.02, 0.44, 0.96, 1) }
        }
        Image {
            anchors.centerIn: parent
            width: 44
            height: 44
            source: icon.onboarding.symbol("accessibility", "regular", "#ffffff", 88)
        }
    }
    MascotBadge {
        onboarding: icon.onboarding
        size: 30
        // Its lower right corner's, moved 10 right and 6 down.
        x: 70
        y: 62
    }
}
