import QtQuick
import QtQuick.Controls
import QtQml.Models
import Morvel.Cards
import Morvel.Library

// The window's toolbar: the filter's title, board or list, the preview, the View options menu
// (zoom, and the list's columns) and the search field.
Rectangle {
    id: toolbar
    required property LibraryController library
    required property Theme theme
    signal searchDone()
    function focusSearch() { field.forceActiveFocus(); field.selectAll() }

    height: 48
    color: theme.window

    Text {
        id: title
        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
        width: Math.min(implicitWidth, parent.width - controls.width - search.width - 48)
        text: toolbar.library.filterTitle
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: toolbar.theme.label
    }

    Row {
        id: controls
        anchors { right: search.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 6

        Row {
            // Board or list.
            ToolbarButton {
                objectName: "boardButton"
                theme: toolbar.theme
                symbol: "square.grid.2x2"
                label: "Board"
                help: "Show clips as a board or a list"
                checked: !toolbar.library.isList
                onActivated: toolbar.library.isList = false
            }
            ToolbarButton {
                objectName: "listButton"
                theme: toolbar.theme
                symbol: "list.bullet"
                label: "List"
                help: "Show clips as a board or a list"
                checked: toolbar.library.isList
                onActivated: toolbar.library.isList = true
            }
        }
        ToolbarButton {
            theme: toolbar.theme
            symbol: "sidebar.trailing"
            label: "Preview"
            help: toolbar.library.previewShowing ? "Hide preview (Esc)" : "Show preview"
            onActivated: toolbar.library.togglePreview()
        }
        ToolbarButton {
            id: viewOptions
            theme: toolbar.theme
            symbol: "textformat.size"
            label: "View options"
            help: toolbar.library.isList ? "Make everything bigger or smaller, and choose the list's columns"
                                         : "Make everything bigger or smaller"
            onActivated: menu.popup(viewOptions, 0, viewOptions.height)
        }
    }

    Menu {
        id: menu
        MenuItem { text: "Make everything"; enabled: false }
        MenuItem {
            text: "Bigger"
            enabled: toolbar.library.options.canGoBigger
            onTriggered: toolbar.library.options.bigger()
        }
        MenuItem {
            text: "Smaller"
            enabled: toolbar.library.options.canGoSmaller
            onTriggered: toolbar.library.options.smaller()
        }
        MenuItem {
            text: "Actual size (" + toolbar.library.options.zoomLabel + ")"
            onTriggered: toolbar.library.options.actualSize()
        }
        MenuSeparator { visible: toolbar.library.isList; height: visible ? implicitHeight : 0 }
        MenuItem {
            text: "Columns in the list"
            enabled: false
            visible: toolbar.library.isList
            height: visible ? implicitHeight : 0
        }
        Instantiator {
            model: toolbar.library.options.optionalColumns()
            delegate: MenuItem {
                id: columnItem
                required property var modelData
                function showing() { toolbar.library.options.columns; return toolbar.library.options.isShowing(modelData.column) }
                text: modelData.title
                checkable: true
                visible: toolbar.library.isList
                height: visible ? implicitHeight : 0
                checked: showing()
                onTriggered: {
                    toolbar.library.options.toggle(modelData.column)
                    checked = Qt.binding(columnItem.showing)
                }
            }
            onObjectAdded: (index, object) => menu.addItem(object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }

    Rectangle {
        id: search
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        width: Math.min(240, Math.max(140, toolbar.width * 0.28))
        height: 28
        radius: 7
        color: toolbar.theme.controlBackground
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? toolbar.theme.accent : toolbar.theme.tileStroke

        Symbol {
            id: glass
            anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
            name: "magnifyingglass"
            pointSize: 11
            color: toolbar.theme.secondaryLabel
        }
        TextInput {
            id: field
            objectName: "librarySearch"
            anchors { left: glass.right; leftMargin: 6; right: parent.right; rightMargin: 8
                      verticalCenter: parent.verticalCenter }
            text: toolbar.library.searchText
            onTextEdited: toolbar.library.searchText = text
            activeFocusOnTab: true
            clip: true
            color: toolbar.theme.label
            selectionColor: toolbar.theme.accent
            font.pixelSize: 13
            Accessible.role: Accessible.EditableText
            Accessible.name: "Search clips"
            Keys.onReturnPressed: toolbar.searchDone()
            Keys.onEscapePressed: {
                if (text.length > 0)
                    toolbar.library.clearSearch()
                else
                    toolbar.searchDone()
            }
            Keys.onDownPressed: toolbar.searchDone()
        }
        Text {
            anchors { left: field.left; verticalCenter: parent.verticalCenter }
            visible: field.text.length === 0
            text: "Search clips"
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: toolbar.theme.tertiaryLabel
        }
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: toolbar.theme.tileStroke
    }
}
