import QtQuick
import Morvel.Cards

// The inspector's editor of a text clip: a plain text area that saves when it loses the focus
// and when it leaves the screen. JSON and code show in the monospaced face.
Flickable {
    id: editor
    property var item
    property real libraryScale: 1
    required property Theme theme
    readonly property alias textArea: area
    readonly property ClipTextEditorModel editorModel: model

    contentWidth: width
    contentHeight: area.height + 24
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    ClipTextEditorModel {
        id: model
        item: editor.item
    }

    TextEdit {
        id: area
        objectName: "editorText"
        x: 12
        y: 12
        width: editor.width - 24
        height: Math.max(implicitHeight, editor.height - 24)
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        selectByMouse: true
        persistentSelection: false
        font.family: model.monospaced ? Fonts.mono : Fonts.ui
        font.pixelSize: 13 * editor.libraryScale
        color: editor.theme.label
        selectionColor: Qt.rgba(editor.theme.accent.r, editor.theme.accent.g,
                                editor.theme.accent.b, 0.35)
        selectedTextColor: editor.theme.label
        text: model.initialText
        Component.onCompleted: {
            model.loaded(text)
            model.spaceLines(textDocument)
        }
        onTextChanged: model.edited(text)
        onActiveFocusChanged: if (!activeFocus) model.save(text)
        // Reached with Tab, and left with it as any field of the pane, so that going through the
        // window never writes into the clip; Ctrl+Tab types a tab.
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Tab && event.key !== Qt.Key_Backtab)
                return
            if (event.key === Qt.Key_Tab && (event.modifiers & Qt.ControlModifier))
                insert(cursorPosition, "\t")
            else
                nextItemInFocusChain(event.key === Qt.Key_Tab).forceActiveFocus(
                    event.key === Qt.Key_Tab ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            event.accepted = true
        }
        Component.onDestruction: model.save(text)
    }
}
