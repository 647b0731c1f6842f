import QtQuick
import Morvel.Cards

// The row of pills: All, the keyed pills in the strip's order (press and hold to arrange them),
// then the add-pinboard chip or, while arranging, "Done". A plain mouse wheel scrolls it sideways.
Item {
    id: strip
    required property var view
    property alias newPinboardInput: nameInput
    implicitHeight: 38
    clip: true

    readonly property color muted: view.mutesInWhite ? Qt.rgba(1, 1, 1, 0.55) : theme.secondaryText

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
                view: strip.view
                label: "All"
                count: strip.view.allCount
                isOn: strip.view.allIsOn
                opacity: strip.view.arrangingPills ? 0.5 : 1
                Behavior on opacity { NumberAnimation { duration: 200 } }
                TapHandler { onTapped: strip.view.allPillClicked() }
            }

            Repeater {
                model: strip.view.pills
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

                    readonly property bool dragged: strip.view.draggingPill === key
                    readonly property bool wobbles: strip.view.arrangingPills && !strip.view.reduceMotion && !dragged
                    property real angle: 0
                    property real lift: 0

                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    width: pill.implicitWidth
                    height: pill.implicitHeight
                    z: dragged ? 1 : 0

                    function report() { strip.view.reportPillFrame(key, x, y, width, height) }
                    onXChanged: report()
                    onWidthChanged: report()
                    Component.onCompleted: report()

                    FrameAnimation {
                        running: slot.wobbles
                        onTriggered: {
                            const pose = strip.view.pillPose(strip.view.arrangingElapsed(), slot.index)
                            slot.angle = pose.angle
                            slot.lift = pose.lift
                        }
                        onRunningChanged: if (!running) { slot.angle = 0; slot.lift = 0 }
                    }

                    transform: Translate {
                        x: slot.dragged ? strip.view.dragPointerX - strip.view.pillGrabDX - (slot.x + slot.width / 2) : 0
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
                            view: strip.view
                            label: slot.label
                            count: slot.count
                            isOn: slot.isOn
                            icon: slot.icon
                            dot: slot.dot
                            onMenuRequested: (position) => strip.view.showPillMenu(slot.key, position.x, position.y)
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: strip.view.arrangingPills
                            radius: height / 2
                            color: "transparent"
                            border.color: Qt.rgba(theme.label.r, theme.label.g, theme.label.b, 0.28)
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
                            strip.view.pillPressChanged(slot.key, at.x, startX, 0, 0)
                        }
                        onPositionChanged: (mouse) => {
                            const at = mapToItem(row, mouse.x, mouse.y)
                            strip.view.pillPressChanged(slot.key, at.x, startX, at.x - startX, at.y - startY)
                        }
                        onReleased: strip.view.pillPressEnded()
                        onCanceled: strip.view.pillPressEnded()
                        onClicked: strip.view.pillClicked(slot.key)
                    }
                }
            }

            // The "Done" chip while arranging, else the add chip or its name field.
            Item {
                id: done
                anchors.verticalCenter: parent.verticalCenter
                visible: strip.view.arrangingPills
                width: visible ? doneText.implicitWidth + 24 : 0
                height: 28
                GlassControl { anchors.fill: parent; hasFill: true; fill: strip.view.pillOnFill }
                Text {
                    id: doneText
                    anchors.centerIn: parent
                    text: "Done"
                    textFormat: Text.PlainText
                    color: strip.view.pillOnText
                    font.family: Fonts.ui
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                TapHandler { onTapped: strip.view.stopArrangingPills() }
            }
            Item {
                id: add
                anchors.verticalCenter: parent.verticalCenter
                visible: !strip.view.arrangingPills && !strip.view.addingPinboard
                width: visible ? 35 : 0
                height: 27
                GlassControl { anchors.fill: parent }
                Symbol {
                    anchors.centerIn: parent
                    name: "plus"
                    pointSize: 11
                    weight: "bold"
                    color: strip.muted
                }
                TapHandler { onTapped: strip.view.addPinboardChipClicked() }
                TooltipArea { text: "New pinboard" }
            }
            Item {
                id: field
                anchors.verticalCenter: parent.verticalCenter
                visible: !strip.view.arrangingPills && strip.view.addingPinboard
                width: visible ? 12 + 11 + 5 + 104 + 12 : 0
                height: 28
                GlassControl { anchors.fill: parent }
                Symbol {
                    id: pin
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    name: "pin.fill"
                    pointSize: 9
                    color: strip.muted
                }
                Item {
                    anchors { left: pin.right; leftMargin: 5; verticalCenter: parent.verticalCenter }
                    width: 104
                    height: 18
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: nameInput.text.length === 0
                        text: "Pinboard name"
                        textFormat: Text.PlainText
                        color: strip.muted
                        font.family: Fonts.ui
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                    TextInput {
                        id: nameInput
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        text: strip.view.newPinboardName
                        onTextEdited: strip.view.newPinboardName = text
                        color: theme.controlTextStrong
                        font.family: Fonts.ui
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        clip: true
                        onAccepted: strip.view.commitNewPinboard()
                        Keys.onEscapePressed: strip.view.cancelNewPinboard()
                        onActiveFocusChanged: strip.view.newPinboardFocused = activeFocus
                    }
                }
            }
        }
    }
}
