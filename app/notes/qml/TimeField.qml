import QtQuick

// Hours and minutes, typed ("9:30", "930", "9pm"); a text that is not a time goes back to the
// time held. Return sets the reminder, as the sheet's default button does.
Rectangle {
    id: field
    required property QtObject model
    required property QtObject sheet
    property color ink
    // Where Tab goes from here.
    property Item next: null
    readonly property alias typing: input.activeFocus

    implicitWidth: Math.max(input.implicitWidth, metrics.width) + 16
    implicitHeight: 24
    radius: 5
    color: input.activeFocus ? "white" : "transparent"
    border.color: input.activeFocus ? Qt.rgba(0.12, 0.44, 0.9, 0.8) : "transparent"
    border.width: 1

    TextMetrics {
        id: metrics
        font: input.font
        text: "00:00\u202FAM"
    }
    TextInput {
        id: input
        objectName: "time"
        anchors.centerIn: parent
        // Set, not bound: a binding would put the time back mid-typing.
        Component.onCompleted: text = field.model.timeText
        font.pixelSize: 13
        font.weight: Font.Medium
        color: field.ink
        selectByMouse: true
        activeFocusOnTab: true
        selectionColor: Qt.rgba(0.12, 0.44, 0.9, 0.35)
        selectedTextColor: field.ink
        onActiveFocusChanged: {
            if (activeFocus)
                selectAll()
            else
                text = field.model.timeText
        }
        // Each time typed counts at once, so the result below follows.
        onTextEdited: field.model.typeTime(text)
        Keys.onTabPressed: (event) => {
            if (field.next)
                field.next.forceActiveFocus()
            else
                event.accepted = false
        }
        Keys.onReturnPressed: field.submit()
        Keys.onEnterPressed: field.submit()
    }
    Connections {
        target: field.model
        // Only while the field is not being typed in: an update must not disturb the typing.
        function onWhenChanged() {
            if (!input.activeFocus && input.text !== field.model.timeText)
                input.text = field.model.timeText
        }
    }

    function submit() {
        if (!field.model.typeTime(input.text))
            input.text = field.model.timeText
        if (!field.model.isInThePast)
            field.sheet.commit()
    }
    function focusField() { input.forceActiveFocus() }
}
