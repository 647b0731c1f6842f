import QtQuick

// A block of a step that rises 10 points and fades in when the step shows, after the blocks above
// it (order 0, 1, 2 ... from the top). It takes the size of its one child.
Item {
    id: entrance
    property int order: 0
    property bool reduceMotion: false
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: entrance.width
        height: entrance.height
        opacity: 0
        y: entrance.reduceMotion ? 0 : 10
    }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: entrance.reduceMotion ? 0 : entrance.order * 50 + 60 }
        ParallelAnimation {
            NumberAnimation { target: holder; property: "opacity"; to: 1; duration: entrance.reduceMotion ? 200 : 450; easing.type: Easing.OutCubic }
            NumberAnimation { target: holder; property: "y"; to: 0; duration: entrance.reduceMotion ? 200 : 450; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
        }
    }
}
