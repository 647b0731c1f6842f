import QtQuick
import Morvel.Cards
import Morvel.Popup

// The row of pills: All, the keyed pills in the strip's order (press and hold to arrange them),
// then the add-pinboard chip or, while arranging, "Done". A plain mouse wheel scrolls it sideways.
Item {
    id: strip
    required property CategoryStripModel model
    required property NewPinboardModel newPinboard
    required property Theme theme
    property alias newPinboardInput: chip.input
    implicitHeight: 38
    clip: true

    NumberAnimation {
        id: scroll
        target: flick
        property: "contentX"
        duration: 250
        easing.type: Easing.OutCubic
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: row.width + 28
        leftMargin: 0
        rightMargin: 0
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: false

        HorizontalScrollWheel { target: flick }

        Row {
            id: row
            x: 14
            y: 4
            height: 30
            spacing: 6

            move: Transition { NumberAnimation { properties: "x"; duration: 300; easing.type: Easing.OutCubic } }

            Chip {
                anchors.verticalCenter: parent.verticalCenter
                theme: strip.theme
                label: "All"
                count: strip.model.allCount
                isOn: strip.model.allIsOn
                opacity: strip.model.arranging ? 0.5 : 1
                Behavior on opacity { NumberAnimation { duration: 200 } }
                TapHandler { onTapped: strip.model.allPillClicked() }
            }

            Repeater {
                model: strip.model.pills
                delegate: Item {
                    id: slot
                    required property int index
                    required property string key
                    required property string kind
                    required property string label
                    required property int count
                    required property bool isOn
                    required property string icon
                    required property string dot

                    readonly property bool dragged: strip.model.draggingPill === key
                    readonly property bool wobbles: strip.model.arranging && !strip.model.reduceMotion && !dragged
                    property real angle: 0
                    property real lift: 0

                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: pill.implicitWidth
                    height: pill.implicitHeight
                    z: dragged ? 1 : 0

                    function report() { strip.model.reportPillFrame(key, x, y, width, height) }
                    onXChanged: report()
                    onWidthChanged: report()
                    Component.onCompleted: report()

                    FrameAnimation {
                        running: slot.wobbles
                        onTriggered: {
                            const pose = strip.model.pillPose(strip.model.arrangingElapsed(), slot.index)
                            slot.angle = pose.angle
                            slot.lift = pose.lift
                        }
                        onRunningChanged: if (!running) { slot.angle = 0; slot.lift = 0 }
                    }

                    transform: Translate {
                        x: slot.dragged ? strip.model.dragPointerX - strip.model.pillGrabDX - (slot.x + slot.width / 2) : 0
                    }

                    Item {
                        id: floated
                        anchors.fill: parent
                        rotation: slot.angle
                        transform: Translate { y: slot.lift }
                        scale: slot.dragged ? 1.05 : 1
                        Behavior on scale { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

                        // The float's soft shadow, drawn as an offset capsule.
                        Rectangle {
                            anchors.fill: parent
                            anchors.topMargin: 1
                            anchors.bottomMargin: -1
                            radius: height / 2
                            color: "black"
                            opacity: slot.dragged ? 0.28 : (slot.wobbles ? 0.22 : 0)
                        }
                        Chip {
                            id: pill
                            anchors.fill: parent
                            theme: strip.theme
                            label: slot.label
                            count: slot.count
                            isOn: slot.isOn
                            icon: slot.icon
                            dot: slot.dot
                            onMenuRequested: (position) => strip.model.showPillMenu(slot.key, position.x, position.y)
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: strip.model.arranging
                            radius: height / 2
                            color: "transparent"
                            border.color: Qt.rgba(strip.theme.label.r, strip.theme.label.g, strip.theme.label.b, 0.28)
                            border.width: 1
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        preventStealing: true
                        property real startX: 0
                        property real startY: 0
                        onPressed: (mouse) => {
                            const at = mapToItem(row, mouse.x, mouse.y)
                            startX = at.x
                            startY = at.y
                            strip.model.pillPressChanged(slot.key, at.x, startX, 0, 0)
                        }
                        onPositionChanged: (mouse) => {
                            const at = mapToItem(row, mouse.x, mouse.y)
                            strip.model.pillPressChanged(slot.key, at.x, startX, at.x - startX, at.y - startY)
                        }
                        onReleased: strip.model.pillPressEnded()
                        onCanceled: strip.model.pillPressEnded()
                        onClicked: strip.model.pillClicked(slot.key)
                    }
                }
            }

            // The "Done" chip while arranging, else the add chip or its name field.
            Item {
                id: done
                anchors.verticalCenter: parent.verticalCenter
                visible: strip.model.arranging
                width: visible ? doneText.implicitWidth + 24 : 0
                height: 28
                GlassControl { anchors.fill: parent; theme: strip.theme; hasFill: true; fill: strip.theme.pillOnFill }
                Text {
                    id: doneText
                    anchors.centerIn: parent
                    text: "Done"
                    textFormat: Text.PlainText
                    color: strip.theme.pillOnText
                    font.family: Fonts.ui
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                TapHandler { onTapped: strip.model.stopArrangingPills() }
            }
            NewPinboardChip {
                id: chip
                anchors.verticalCenter: parent.verticalCenter
                visible: !strip.model.arranging
                model: strip.newPinboard
                theme: strip.theme
            }
        }
    }

    // A round button at each edge beyond which more pills lie: it tells they are there, and a click
    // brings most of a strip's width of them in.
    Repeater {
        model: [false, true]
        delegate: Item {
            id: hint
            required property bool modelData
            readonly property bool toRight: modelData
            readonly property real room: toRight ? flick.contentWidth - flick.width - flick.contentX : flick.contentX
            objectName: toRight ? "morePillsRight" : "morePillsLeft"
            visible: room > 1 && !strip.model.arranging
            width: 24
            height: 24
            x: toRight ? strip.width - width - 4 : 4
            y: (strip.height - height) / 2
            // Opaque, as a chosen pill is, so the pill it lies on does not show through.
            GlassControl { anchors.fill: parent; theme: strip.theme; hasFill: true; fill: strip.theme.pillOnFill }
            Symbol {
                anchors.centerIn: parent
                name: hint.toRight ? "chevron.right" : "chevron.left"
                pointSize: 11
                weight: "bold"
                color: strip.theme.pillOnText
            }
            TapHandler {
                onTapped: {
                    const step = Math.min(hint.room, flick.width * 0.7)
                    scroll.to = flick.contentX + (hint.toRight ? step : -step)
                    scroll.restart()
                }
            }
        }
    }
}
