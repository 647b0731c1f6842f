import QtQuick

// Turns the vertical turns of a mouse wheel over a sideways strip into sideways scrolling, 46
// points a notch; a trackpad's swipes scroll it as they come. Over a card open for reading the
// wheel is left to the card.
WheelHandler {
    id: wheel
    required property Flickable target
    property bool blocked: false
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onWheel: (event) => {
        const start = target.originX - target.leftMargin
        const end = target.originX + target.contentWidth + target.rightMargin - target.width
        if (blocked || end <= start) {
            event.accepted = false
            return
        }
        let dx = 0
        const precise = event.pixelDelta.x !== 0 || event.pixelDelta.y !== 0
        if (!precise && Math.abs(event.angleDelta.y) > Math.abs(event.angleDelta.x))
            dx = -46 * event.angleDelta.y / 120
        else if (precise)
            dx = -(Math.abs(event.pixelDelta.x) >= Math.abs(event.pixelDelta.y) ? event.pixelDelta.x : event.pixelDelta.y)
        else
            dx = -46 * event.angleDelta.x / 120
        target.contentX = Math.max(start, Math.min(end, target.contentX + dx))
        event.accepted = true
    }
}
