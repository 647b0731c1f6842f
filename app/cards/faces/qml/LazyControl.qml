import QtQuick

// A control made the first time it shows, then faded (and, with `grows`, scaled from nothing at
// its centre) in and out.
Loader {
    id: control
    property bool shown: false
    property bool grows: false
    property bool wanted: false
    onShownChanged: if (shown) wanted = true
    Component.onCompleted: if (shown) wanted = true
    active: wanted
    // Under the software scene graph a rounded rectangle scaled below a pixel can hold Qt's raster
    // engine, and with it the main thread, for seconds (a menu opened meanwhile hears no key): a
    // growing control is drawn from two pixels on.
    visible: opacity > 0 && (!grows || scale * Math.min(width, height) >= 2)
    opacity: shown ? 1 : 0
    scale: !grows || shown ? 1 : 0.00001
    Behavior on opacity { NumberAnimation { duration: control.grows ? 150 : 120 } }
    Behavior on scale { NumberAnimation { duration: 150 } }
}
