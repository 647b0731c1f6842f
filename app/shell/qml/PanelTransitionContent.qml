import QtQuick

// A panel's content with the shared entrance and exit of PanelTransition: hidden, it is scaled to
// 96 % (about its top centre when it slides from above, else its bottom centre), moved by
// `slideFrom` and transparent. It turns the transition's `visible` on one turn after it appears,
// so the first frame is drawn hidden and the entrance is animated.
Item {
    id: modifier

    required property QtObject transition
    // Where the content slides in from: negative above its place, positive below, 0 not at all.
    property real slideFrom: 0
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent

        property real shownScale: 1
        property real shift: 0

        transform: [
            Scale {
                origin.x: holder.width / 2
                origin.y: modifier.slideFrom < 0 ? 0 : holder.height
                xScale: holder.shownScale
                yScale: holder.shownScale
            },
            Translate {
                y: holder.shift
            }
        ]

        // Puts the content in its shown or hidden place, at once or with the enter or leave curves.
        function place(shown, animated) {
            enter.stop()
            leave.stop()
            if (animated) {
                (shown ? enter : leave).start()
                return
            }
            shownScale = shown ? 1 : 0.96
            shift = shown ? 0 : modifier.slideFrom
            opacity = shown ? 1 : 0
        }

        ParallelAnimation {
            id: enter
            NumberAnimation {
                target: holder; property: "shownScale"; to: 1
                duration: modifier.transition.enterMoveMs; easing: modifier.transition.enterMove
            }
            NumberAnimation {
                target: holder; property: "shift"; to: 0
                duration: modifier.transition.enterMoveMs; easing: modifier.transition.enterMove
            }
            NumberAnimation {
                target: holder; property: "opacity"; to: 1
                duration: modifier.transition.enterFadeMs; easing: modifier.transition.enterFade
            }
        }
        ParallelAnimation {
            id: leave
            NumberAnimation {
                target: holder; property: "shownScale"; to: 0.96
                duration: modifier.transition.leaveMs; easing: modifier.transition.leaveMove
            }
            NumberAnimation {
                target: holder; property: "shift"; to: modifier.slideFrom
                duration: modifier.transition.leaveMs; easing: modifier.transition.leaveMove
            }
            NumberAnimation {
                target: holder; property: "opacity"; to: 0
                duration: modifier.transition.leaveMs; easing: modifier.transition.leaveFade
            }
        }

        Connections {
            target: modifier.transition
            function onVisibleChanged() { holder.place(modifier.transition.visible, true) }
        }
        Component.onCompleted: place(modifier.transition.visible, false)
    }

    Component.onCompleted: Qt.callLater(() => { modifier.transition.visible = true })
}
