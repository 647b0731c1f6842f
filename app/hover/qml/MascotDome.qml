import QtQuick

// The mascot: a large periwinkle dome with a soft white rim and two eyes near its top.
Item {
    id: dome
    required property QtObject onboarding
    width: 689
    height: 747

    Canvas {
        anchors.fill: parent
        renderTarget: Canvas.Image
        // Painted off the main thread: a large gradient and a clipped rim take a while.
        // (The software scene graph cannot draw a picture painted on another thread.)
        renderStrategy: GraphicsInfo.api === GraphicsInfo.Software ? Canvas.Immediate : Canvas.Threaded
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const ellipse = function(inset) {
                ctx.beginPath()
                ctx.ellipse(inset, inset, width - 2 * inset, height - 2 * inset)
            }
            ellipse(0)
            ctx.fillStyle = "#6c6cf8"
            ctx.fill()
            // The lighter glow towards the lower middle.
            const cx = width / 2, cy = height * 0.6646586345381527
            const glow = ctx.createRadialGradient(cx, cy, 0, cx, cy, 315)
            glow.addColorStop(0, Qt.rgba(108 / 255, 107 / 255, 250 / 255, 0.8))
            glow.addColorStop(1, Qt.rgba(1, 1, 1, 0.48))
            ellipse(0)
            ctx.fillStyle = glow
            ctx.fill()
            // A soft inner glow along the rim, then the crisp rim.
            ctx.save()
            ellipse(0)
            ctx.clip()
            for (let i = 0; i < 6; ++i) {
                ellipse(1 + i * 1.5)
                ctx.lineWidth = 3
                ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.5 - i * 0.08)
                ctx.stroke()
            }
            ctx.restore()
            ellipse(0.35)
            ctx.lineWidth = 0.7
            ctx.strokeStyle = "white"
            ctx.stroke()
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: -1.3
        y: 30
        spacing: 49.7
        MascotEye { onboarding: dome.onboarding; eyeWidth: 74; eyeHeight: 82 }
        MascotEye { onboarding: dome.onboarding; eyeWidth: 74; eyeHeight: 82 }
    }
}
