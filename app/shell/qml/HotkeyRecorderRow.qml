import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One shortcut's settings row: the action's name, then Cancel or Reset, then the key field that
// records a new combination when clicked; below, why a combination was refused, how recording
// works, or that another program holds the shortcut. `row` is a HotkeyRecorderRow.
Column {
    id: root

    required property QtObject row
    property color accent: palette.highlight
    spacing: 4

    // The layout leaves a hidden side button out, so the key field ends at the right edge either way.
    RowLayout {
        width: parent.width
        spacing: 8

        Text {
            text: root.row.title
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: palette.text
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        Text {
            id: side
            visible: root.row.sideButton !== ""
            text: root.row.sideButton === "cancel" ? "Cancel" : "Reset"
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: palette.placeholderText
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.row.clickSideButton()
            }
        }

        Rectangle {
            id: field
            Layout.preferredWidth: Math.max(86, label.implicitWidth + 16)
            Layout.preferredHeight: label.implicitHeight + 6
            radius: 5
            color: root.row.recording ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                                      : Qt.rgba(0.5, 0.5, 0.5, root.row.hovering ? 0.16 : 0.08)
            border.width: root.row.recording ? 1 : 0
            border.color: root.accent
            Behavior on border.width {
                NumberAnimation { duration: 150; easing.type: Easing.BezierSpline; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
            }

            Text {
                id: label
                anchors.centerIn: parent
                text: root.row.fieldText
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.family: root.row.recording ? Qt.application.font.family : "monospace"
                color: root.row.recording ? root.accent : palette.text
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onEntered: root.row.hovering = true
                onExited: root.row.hovering = false
                onClicked: root.row.clickField()
            }
        }
    }

    Text {
        visible: root.row.hintKind !== ""
        width: parent.width
        wrapMode: Text.WordWrap
        text: root.row.hint
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: root.row.hintKind === "rejection" ? "#d70015"
             : root.row.hintKind === "refused" ? "#c56a00" : palette.placeholderText
    }

    Component.onDestruction: root.row.disappear()
}
