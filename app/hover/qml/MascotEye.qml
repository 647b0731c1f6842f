import QtQuick

// One of the mascot's eyes: white, with a pupil that leans towards the pointer; every eye blinks
// on the same clock.
Item {
    id: eye
    required property QtObject onboarding
    property real eyeWidth: 74
    property real eyeHeight: 82
    property real blink: 1
    property point lean: Qt.point(0, 0)

    width: eyeWidth
    height: eyeHeight

    FrameAnimation {
        running: eye.visible
        onTriggered: {
            eye.blink = eye.onboarding.blinkScale()
            eye.lean = eye.onboarding.glance(eye.mapToItem(null, eye.width / 2, eye.height / 2), eye.eyeWidth * 0.07)
        }
    }

    Item {
        anchors.fill: parent
        transform: Scale { origin.y: eye.height / 2; yScale: eye.blink }

        // An ellipse: a circle of the eye's width stretched to its height.
        Rectangle {
            width: eye.width
            height: eye.width
            radius: width / 2
            color: "white"
            antialiasing: true
            transform: Scale { yScale: eye.height / eye.width }
        }
        Rectangle {
            id: pupil
            readonly property real w: eye.width * 0.677
            readonly property real h: eye.height * 0.674
            x: (eye.width - w) / 2 + eye.lean.x - eye.width * 0.003
            y: (eye.height - h) / 2 + eye.lean.y - eye.height * 0.106
            width: w
            height: w
            radius: w / 2
            color: "#3b3a88"
            antialiasing: true
            transform: Scale { yScale: pupil.h / pupil.w }
        }
    }
}
