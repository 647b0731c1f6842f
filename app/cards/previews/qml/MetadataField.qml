import QtQuick
import Morvel.Cards

// One editable row of the details list: a field of one to four lines with its label, and an
// optional read-only text below. It keeps the clip and the text it was made with; leaving the
// field (Return, the focus moving on, or the row going away) saves a changed text to that clip.
Row {
    id: field
    property string label
    property string placeholder
    property string below
    property string clipId
    property string initial
    property real libraryScale: 1
    required property Theme theme
    signal saveRequested(string clipId, string initial, string draft)
    spacing: 10

    Component.onCompleted: input.text = initial
    Component.onDestruction: saveRequested(clipId, initial, input.text)

    Text {
        width: 86
        text: field.label
        font.family: Fonts.ui
        font.pixelSize: 11 * field.libraryScale
        font.weight: Font.Medium
        color: field.theme.secondaryLabel
    }
    Column {
        width: field.width - 96
        spacing: 4
        Rectangle {
            width: parent.width
            height: Math.min(input.lineHeight * 4, Math.max(input.lineHeight, input.contentHeight)) + 8
            radius: 5
            clip: true
            color: Qt.rgba(field.theme.label.r, field.theme.label.g, field.theme.label.b, 0.04)
            border.color: input.activeFocus
                          ? Qt.rgba(field.theme.accent.r, field.theme.accent.g, field.theme.accent.b, 0.7)
                          : Qt.rgba(field.theme.label.r, field.theme.label.g, field.theme.label.b, 0.12)
            border.width: input.activeFocus ? 1.5 : 0.5
            TextEdit {
                id: input
                objectName: "field" + field.label
                Accessible.role: Accessible.EditableText
                Accessible.name: field.label
                readonly property real lineHeight: font.pixelSize * 1.3
                x: 6
                y: 4
                width: parent.width - 12
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                selectByMouse: true
                font.family: Fonts.ui
                font.pixelSize: 11 * field.libraryScale
                color: field.theme.label
                activeFocusOnTab: true
                Keys.onReturnPressed: focus = false
                Keys.onEnterPressed: focus = false
                // Tab moves on, as in a one-line field.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                onActiveFocusChanged: if (!activeFocus) {
                    field.saveRequested(field.clipId, field.initial, text)
                    field.initial = text
                }
            }
            Text {
                x: 6
                y: 4
                visible: input.text.length === 0
                text: field.placeholder
                font: input.font
                color: field.theme.tertiaryLabel
            }
        }
        TextEdit {
            visible: field.below.length > 0
            width: parent.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: field.below
            font.family: Fonts.ui
            font.pixelSize: 11 * field.libraryScale
            color: field.theme.label
        }
    }
}
