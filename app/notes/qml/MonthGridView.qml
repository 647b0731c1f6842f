import QtQuick

// A month of days to pick one from: the month and its arrows, the weekdays, six weeks of days.
Column {
    id: view
    required property QtObject grid
    property color ink
    property color quiet
    property color faint
    property color accent

    readonly property int cell: 30
    readonly property int rowHeight: 28

    spacing: 6
    // The arrows move the picked day; Tab comes here from the time field.
    activeFocusOnTab: true
    Keys.onLeftPressed: grid.movePick(-1)
    Keys.onRightPressed: grid.movePick(1)
    Keys.onUpPressed: grid.movePick(-7)
    Keys.onDownPressed: grid.movePick(7)

    component Arrow: Item {
        id: arrow
        property string symbol
        property int step
        signal clicked
        width: 24
        height: 22
        opacity: enabled ? 1 : 0.3
        Accessible.role: Accessible.Button
        Accessible.name: step < 0 ? "Previous month" : "Next month"
        ReminderSymbol {
            anchors.centerIn: parent
            name: arrow.symbol
            weight: "bold"
            pointSize: 11
        }
        MouseArea {
            anchors.fill: parent
            onClicked: arrow.clicked()
        }
    }

    Item {
        width: parent.width
        height: 22
        Text {
            objectName: "month"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            text: view.grid.header
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: view.ink
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 2
            spacing: 2
            Arrow {
                objectName: "previousMonth"
                symbol: "chevron.left"
                step: -1
                enabled: view.grid.canGoBack
                onClicked: view.grid.step(-1)
            }
            Arrow {
                objectName: "nextMonth"
                symbol: "chevron.right"
                step: 1
                onClicked: view.grid.step(1)
            }
        }
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 2
        Repeater {
            model: view.grid.weekdays
            Text {
                required property string modelData
                width: view.cell
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                font.pixelSize: 10
                font.weight: Font.Medium
                color: view.faint
            }
        }
    }
    Grid {
        anchors.horizontalCenter: parent.horizontalCenter
        columns: 7
        columnSpacing: 2
        rowSpacing: 1
        Repeater {
            model: view.grid.cells
            Item {
                id: day
                required property var modelData
                readonly property bool blank: modelData.day === 0
                width: view.cell
                height: view.rowHeight
                enabled: !blank && !modelData.past
                Accessible.role: Accessible.Button
                Accessible.name: blank ? "" : modelData.label
                Accessible.selected: !blank && modelData.selected
                Rectangle {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    radius: 13
                    visible: !day.blank && day.modelData.selected
                    color: view.accent
                    border.color: Qt.rgba(1, 1, 1, 0.9)
                    border.width: view.activeFocus ? 2 : 0
                }
                Text {
                    anchors.centerIn: parent
                    visible: !day.blank
                    text: day.blank ? "" : day.modelData.day
                    font.pixelSize: 13
                    font.weight: !day.blank && (day.modelData.selected || day.modelData.today) ? Font.DemiBold
                                                                                             : Font.Normal
                    color: day.blank ? "transparent"
                         : day.modelData.selected ? "white"
                         : day.modelData.today ? view.accent
                         : day.modelData.past ? view.faint : view.ink
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: day.enabled
                    onClicked: view.grid.pick(day.modelData.date)
                }
            }
        }
    }
}
