import QtQuick

// The mascot's face as a small square badge (drawn on a 30-point design and scaled).
Item {
    id: badge
    required property QtObject onboarding
    property real size: 30
    readonly property real s: size / 30

    width: size
    height: size

    Canvas {
        anchors.fill: parent
        renderTarget: Canvas.Image
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const s = badge.s
            ctx.beginPath()
            ctx.roundedRect(0, 0, width, height, 8.44 * s, 8.44 * s)
            ctx.fillStyle = "#6c6cf8"
            ctx.fill()
            ctx.clip()
            // The dome inside: a lighter rounded shape from the top, its gradient high up.
            const top = 8.2 * s, h = 21.8 * s
            const glow = ctx.createRadialGradient(width / 2, top + 0.21 * h, 0, width / 2, top + 0.21 * h, 22 * s)
            glow.addColorStop(0, Qt.rgba(108 / 255, 107 / 255, 250 / 255, 1))
            glow.addColorStop(1, Qt.rgba(1, 1, 1, 0.6))
            ctx.beginPath()
            ctx.moveTo(5.36 * s, top)
            ctx.lineTo(width - 5.36 * s, top)
            ctx.quadraticCurveTo(width, top, width, top + 5.36 * s)
            ctx.lineTo(width, top + h - 14 * s)
            ctx.quadraticCurveTo(width, top + h, width - 14 * s, top + h)
            ctx.lineTo(14 * s, top + h)
            ctx.quadraticCurveTo(0, top + h, 0, top + h - 14 * s)
            ctx.lineTo(0, top + 5.36 * s)
            ctx.quadraticCurveTo(0, top, 5.36 * s, top)
            ctx.closePath()
            ctx.fillStyle = glow
            ctx.fill()
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 15.86 * badge.s
        spacing: 2.2 * badge.s
        MascotEye { onboarding: badge.onboarding; eyeWidth: 8.46 * badge.s; eyeHeight: 9.375 * badge.s }
        MascotEye { onboarding: badge.onboarding; eyeWidth: 8.46 * badge.s; eyeHeight: 9.375 * badge.s }
    }
}
