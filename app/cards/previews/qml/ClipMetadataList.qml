import QtQuick
import Morvel.Cards

// The inspector's details of one clip: the note and the user's own tags as fields, then a column
// of read-only, selectable label and value rows. Text sizes follow `libraryScale`.
Column {
    id: list
    property var item
    property bool isHidden: false
    property real libraryScale: 1
    required property Theme theme
    readonly property ClipMetadataModel metadataModel: model
    spacing: 10

    ClipMetadataModel {
        id: model
        item: list.item
        isHidden: list.isHidden
    }

    // The editable rows are made anew for each clip (the old ones save to their own clip).
    Repeater {
        model: model.clipId.length > 0 ? [model.clipId] : []
        delegate: Column {
            required property string modelData
            width: list.width
            spacing: list.spacing
            MetadataField {
                width: parent.width
                theme: list.theme
                libraryScale: list.libraryScale
                label: "Note"
                placeholder: "Add a note\u2026"
                clipId: modelData
                initial: model.note
                onSaveRequested: (clipId, initial, draft) => model.save("Note", clipId, initial, draft)
            }
            MetadataField {
                width: parent.width
                theme: list.theme
                libraryScale: list.libraryScale
                label: "Tags"
                placeholder: "Add your own tags\u2026"
                below: model.imageTags
                clipId: modelData
                initial: model.ownTags
                onSaveRequested: (clipId, initial, draft) => model.save("Tags", clipId, initial, draft)
            }
        }
    }

    Repeater {
        model: model.rows
        delegate: Row {
            id: row
            required property var modelData
            width: list.width
            spacing: 10
            Text {
                width: 86
                text: row.modelData.label
                textFormat: Text.PlainText
                font.family: Fonts.ui
                font.pixelSize: 11 * list.libraryScale
                font.weight: Font.Medium
                color: list.theme.secondaryLabel
            }
            TextEdit {
                width: row.width - 96
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: row.modelData.value
                font.family: Fonts.ui
                font.pixelSize: 11 * list.libraryScale
                color: list.theme.label
                selectionColor: Qt.rgba(list.theme.accent.r, list.theme.accent.g,
                                        list.theme.accent.b, 0.35)
            }
        }
    }
}
