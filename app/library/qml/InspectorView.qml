import QtQuick
import QtQuick.Controls
import Morvel.Cards
import Morvel.Library

// The inspector of the selected clip: a large preview, a picture's extracted text, a row of
// actions and the clip's details. Wide enough, a picture sits beside a column of the rest;
// otherwise everything stacks in one scrolling column.
Item {
    id: inspectorView
    required property LibraryInspector inspector
    required property LibraryClipActions actions
    required property Theme theme
    property real libraryScale: 1
    // Another clip's preview fades in with the library's motion.
    required property LibraryMotion motion

    readonly property bool sideBySide: inspector.sideBySide
    readonly property real textColumn: inspector.textColumnWidth
    onWidthChanged: inspector.width = width
    Component.onCompleted: inspector.width = width
    implicitWidth: 280

    // The preview: the text editor, the zoomable picture or the clip's preview, on one backdrop.
    component PreviewBox: Rectangle {
        radius: 10
        color: Qt.rgba(inspectorView.theme.quaternaryLabel.r, inspectorView.theme.quaternaryLabel.g,
                       inspectorView.theme.quaternaryLabel.b, inspectorView.theme.quaternaryLabel.a * 0.3)
        // A new clip makes a new view: the editor loads its text once and saves it to its own clip.
        Repeater {
            model: inspectorView.inspector.clipId.length > 0 ? [inspectorView.inspector.clipId] : []
            delegate: Loader {
                id: shown
                required property string modelData
                // The clip as it was when this view was made.
                property var clip: null
                Component.onCompleted: {
                    clip = inspectorView.inspector.item
                    if (inspectorView.motion.duration > 0)
                        fadeIn.start()
                }
                NumberAnimation {
                    id: fadeIn
                    target: shown
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: inspectorView.motion.duration
                    easing: inspectorView.motion.curve
                }
                active: clip !== null
                anchors.fill: parent
                sourceComponent: {
                    switch (inspectorView.inspector.previewKind) {
                    case "editor": return editor
                    case "picture": return picture
                    default: return preview
                    }
                }
            }
        }
    }
    Component {
        id: editor
        ClipTextEditor {
            objectName: "inspectorEditor"
            // Its own clip for good: shown another, the editor goes and saves to this one.
            item: parent ? parent.clip : null
            libraryScale: inspectorView.libraryScale
            theme: inspectorView.theme
        }
    }
    Component {
        id: picture
        Item {
            ZoomablePicture {
                objectName: "inspectorPicture"
                anchors { fill: parent; margins: 8 }
                source: inspectorView.inspector.pictureSource
                theme: inspectorView.theme
            }
        }
    }
    Component {
        id: preview
        ClipPreview {
            objectName: "inspectorPreview"
            item: inspectorView.inspector.item
            isRevealed: inspectorView.inspector.revealed
            playsVideo: true
            libraryScale: inspectorView.libraryScale
            theme: inspectorView.theme
            onRevealRequested: inspectorView.inspector.revealed = true
        }
    }

    // One icon button of the actions row: a symbol, its help as a tooltip, its title for
    // assistive technologies.
    component ActionButton: Rectangle {
        id: button
        property string title
        property string symbol
        property string help
        property bool destructive: false
        signal activated()
        width: Math.max(30, icon.width + 12)
        height: 28
        radius: 6
        color: area.containsMouse ? inspectorView.theme.controlBackground : "transparent"
        activeFocusOnTab: true
        border.width: activeFocus ? 2 : 0
        border.color: inspectorView.theme.accent
        Accessible.role: Accessible.Button
        Accessible.name: button.title
        Accessible.onPressAction: button.activated()
        Keys.onSpacePressed: button.activated()
        Keys.onReturnPressed: button.activated()
        Symbol {
            id: icon
            anchors.centerIn: parent
            name: button.symbol
            pointSize: 15
            color: button.destructive && area.containsMouse ? inspectorView.theme.red : inspectorView.theme.label
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.activated()
        }
        TooltipArea { text: button.help }
    }

    component ActionsRow: Item {
        id: row
        readonly property string clipId: inspectorView.inspector.clipId
        implicitHeight: 28
        Row {
            spacing: 6
            ActionButton {
                objectName: "inspectorCopy"
                title: "Copy"; symbol: "doc.on.doc"; help: "Copy to the clipboard"
                onActivated: inspectorView.actions.copy(row.clipId)
            }
            ActionButton {
                objectName: "inspectorPaste"
                title: "Paste"; symbol: "arrow.down.doc"; help: "Paste into the app you were using"
                onActivated: inspectorView.actions.paste(row.clipId)
            }
            ActionButton {
                id: pin
                objectName: "inspectorPin"
                title: "Pin"; symbol: inspectorView.inspector.pinSymbol; help: inspectorView.inspector.pinHelp
                onActivated: inspectorView.actions.showPinboardMenu(row.clipId, pin.mapToGlobal(0, pin.height))
            }
            ActionButton {
                objectName: "inspectorOpen"
                visible: inspectorView.inspector.showsOpen
                title: "Open"; symbol: "safari"; help: "Open the link in your browser"
                onActivated: inspectorView.actions.openLink(row.clipId)
            }
            ActionButton {
                objectName: "inspectorCopyText"
                visible: inspectorView.inspector.isPicture
                title: "Copy Text"; symbol: "text.viewfinder"; help: "Copy the words in this picture"
                onActivated: inspectorView.actions.copyText(row.clipId)
            }
            ActionButton {
                objectName: "inspectorRemoveBackground"
                visible: inspectorView.inspector.isPicture
                title: "Remove Background"; symbol: "wand.and.stars"; help: "Copy this picture without its background"
                onActivated: inspectorView.actions.removeBackground(row.clipId)
            }
            ActionButton {
                objectName: "inspectorTag"
                visible: inspectorView.inspector.showsTag
                title: inspectorView.inspector.tagTitle; symbol: "tag"; help: inspectorView.inspector.tagHelp
                onActivated: inspectorView.actions.editTag(row.clipId)
            }
        }
        ActionButton {
            objectName: "inspectorDelete"
            anchors.right: parent.right
            title: "Delete"; symbol: "trash"; help: "Delete this clip"; destructive: true
            onActivated: inspectorView.actions.remove(row.clipId)
        }
    }

    component Divider: Rectangle {
        height: 1
        color: inspectorView.theme.tileStroke
    }

    Loader {
        anchors.fill: parent
        sourceComponent: inspectorView.sideBySide ? sideBySideLayout : stackedLayout
    }

    // Side by side: the picture, and beside it the extracted text, the actions and the details.
    Component {
        id: sideBySideLayout
        Item {
            PreviewBox {
                anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: sideColumn.left }
                anchors { leftMargin: 20; topMargin: 20; bottomMargin: 20; rightMargin: 16 }
            }
            Column {
                id: sideColumn
                anchors { right: parent.right; top: parent.top; bottom: parent.bottom; margins: 20 }
                width: inspectorView.textColumn
                spacing: 14
                ClipOCRSection {
                    width: parent.width
                    height: Math.max(0, sideColumn.height - sideRest.height - sideColumn.spacing)
                    fillsHeight: true
                    item: inspectorView.inspector.item
                    libraryScale: inspectorView.libraryScale
                    theme: inspectorView.theme
                    visible: showing
                }
                Column {
                    id: sideRest
                    width: parent.width
                    spacing: 14
                    ActionsRow { width: parent.width }
                    Divider { width: parent.width }
                    ScrollView {
                        width: parent.width
                        height: Math.min(180, sideDetails.implicitHeight)
                        contentWidth: availableWidth
                        ClipMetadataList {
                            id: sideDetails
                            width: parent.width
                            item: inspectorView.inspector.item
                            isHidden: inspectorView.inspector.isHidden
                            libraryScale: inspectorView.libraryScale
                            theme: inspectorView.theme
                        }
                    }
                }
            }
        }
    }

    // Stacked: one scrolling column.
    Component {
        id: stackedLayout
        Flickable {
            id: stacked
            contentWidth: width
            contentHeight: stack.height + 40
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            Column {
                id: stack
                x: 20
                y: 20
                width: stacked.width - 40
                spacing: 16
                PreviewBox {
                    width: parent.width
                    height: Math.max(200, Math.min(640, stacked.height * 0.6))
                }
                ClipOCRSection {
                    width: parent.width
                    visible: inspectorView.inspector.isPicture && showing
                    item: inspectorView.inspector.item
                    libraryScale: inspectorView.libraryScale
                    theme: inspectorView.theme
                }
                ActionsRow { width: parent.width }
                Divider { width: parent.width }
                ClipMetadataList {
                    width: parent.width
                    item: inspectorView.inspector.item
                    isHidden: inspectorView.inspector.isHidden
                    libraryScale: inspectorView.libraryScale
                    theme: inspectorView.theme
                }
            }
        }
    }
}
