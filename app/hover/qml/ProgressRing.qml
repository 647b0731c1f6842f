import QtQuick

// A small ring filling clockwise from the top as the rest time runs.
Canvas {
    id: ring
    property real progress: 0
    property color tint: "black"
    width: 14
    height: 14
    onProgressChanged: requestPaint()
    onTintChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.lineWidth = 2.5
        const r = (width - ctx.lineWidth) / 2
        ctx.strokeStyle = Qt.rgba(tint.r, tint.g, tint.b, 0.25)
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
        ctx.stroke()
        if (progress <= 0)
            return
        ctx.strokeStyle = tint
        ctx.lineCap = "round"
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.min(progress, 1))
        ctx.stroke()
    }
}
