import QtQuick

// The onboarding's faint background: dots of 1.3 points every 20 points, filled once as one path.
Canvas {
    id: grid
    renderTarget: Canvas.Image
    // (The software scene graph cannot draw a picture painted on another thread.)
    renderStrategy: GraphicsInfo.api === GraphicsInfo.Software ? Canvas.Immediate : Canvas.Threaded
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 10 || height <= 10)
            return
        ctx.beginPath()
        for (let y = 10; y < height; y += 20) {
            for (let x = 10; x < width; x += 20) {
                ctx.moveTo(x + 0.65, y)
                ctx.arc(x, y, 0.65, 0, 2 * Math.PI)
            }
        }
        ctx.fillStyle = Qt.rgba(0, 0, 0, 0.09)
        ctx.fill()
    }
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
}
