import QtQuick
import "qrc:/morvel/shell"

// The sequential paste's progress: the headline with Stop, the bar, and the clip being pasted
// under it. A drag on the background moves the panel.
PanelTransitionContent {
    id: root

    required property QtObject view

    width: 271
    height: 93
    transition: view.transition
    slideFrom: view.slideFrom

    JotStyle { id: style }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: style.panelFill

        WindowDragArea {
            anchors.fill: parent
            onDragStarted: root.view.beginMove()
        }

        Column {
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 8

            Item {
                width: parent.width
                height: Math.max(headline.implicitHeight, stop.implicitHeight)

                Text {
                    id: headline
                    objectName: "headline"
                    anchors.left: parent.left
                    anchors.right: stop.visible ? stop.left : parent.right
                    anchors.rightMargin: stop.visible ? 8 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.view.headline
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: style.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.9)
                }

                Text {
                    id: stop
                    objectName: "stop"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.view.showsStop
                    text: "Stop"
                    font.family: style.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: style.accent

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: root.view.stop()
                    }
                }
            }

            Item {
                id: bar
                objectName: "bar"
                width: parent.width
                height: 4

                // The fill's fraction, animated linearly towards the view's over the next step.
                property real shown: root.view.fraction

                Rectangle {
                    anchors.fill: parent
                    radius: 2
                    color: style.rowFill
                }
                Rectangle {
                    objectName: "fill"
                    height: parent.height
                    width: Math.max(0, parent.width * bar.shown)
                    radius: 2
                    color: style.accent
                }

                NumberAnimation {
                    id: grow
                    target: bar
                    property: "shown"
                    easing.type: Easing.Linear
                }
                Connections {
                    target: root.view
                    function onChanged() {
                        if (root.view.fraction === bar.shown && !grow.running)
                            return
                        grow.stop()
                        grow.from = bar.shown
                        grow.to = root.view.fraction
                        grow.duration = Math.max(0, root.view.nextStepDuration * 1000)
                        grow.start()
                    }
                }
            }
        }

        // The bottom bar; its top corners are squared off under the rounded panel's.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 34
            radius: 14
            color: style.rowFill

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: parent.radius
                color: parent.color
            }

            Text {
                objectName: "caption"
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: root.view.caption
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                wrapMode: Text.NoWrap
                maximumLineCount: 1
                font.family: style.fontFamily
                font.pixelSize: 12
                color: Qt.rgba(1, 1, 1, 0.45)
            }
        }
    }
}
