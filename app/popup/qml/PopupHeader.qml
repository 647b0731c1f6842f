import QtQuick
import Morvel.Cards
import Morvel.Popup

// The top row: the search capsule and the four round buttons (library, settings, help,
// multi-select).
Item {
    id: header
    required property PopupSearch search
    required property PopupSelection selection
    required property Theme theme
    // The buttons of windows not built yet show disabled.
    required property bool libraryBuilt
    required property bool settingsBuilt
    property alias searchInput: input
    signal libraryClicked()
    signal settingsClicked()
    signal helpClicked()

    implicitHeight: 32

    Row {
        anchors.fill: parent
        spacing: 10

        GlassControl {
            id: capsule
            theme: header.theme
            width: header.width - 4 * 32 - 4 * 10
            height: 32

            Symbol {
                id: glass
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                name: "magnifyingglass"
                pointSize: 13
                color: header.theme.mutedText
            }
            Item {
                anchors { left: glass.right; leftMargin: 8; right: clear.left; rightMargin: 8
                          top: parent.top; bottom: parent.bottom }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: input.text.length === 0
                    text: "Search"
                    textFormat: Text.PlainText
                    color: header.theme.mutedText
                    font.family: Fonts.ui
                    font.pixelSize: 14
                }
                TextInput {
                    id: input
                    objectName: "searchField"
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    text: header.search.searchText
                    onTextEdited: header.search.searchText = text
                    color: header.theme.controlTextStrong
                    selectionColor: header.theme.accent
                    font.family: Fonts.ui
                    font.pixelSize: 14
                    clip: true
                    selectByMouse: true
                    onAccepted: header.search.submit()
                    onActiveFocusChanged: header.search.searchFocused = activeFocus
                    Keys.onEscapePressed: (event) => { event.accepted = false }
                }
            }
            Item {
                id: clear
                anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                width: header.search.searchText.length > 0 ? 17 : 0
                height: 17
                Symbol {
                    anchors.centerIn: parent
                    name: "xmark.circle.fill"
                    pointSize: 13
                    color: header.theme.tertiaryLabel
                    scale: header.search.searchText.length > 0 ? 1 : 0.00001
                    opacity: header.search.searchText.length > 0 ? 1 : 0
                    Behavior on scale { NumberAnimation { duration: 120 } }
                    Behavior on opacity { NumberAnimation { duration: 120 } }
                }
                TapHandler { onTapped: header.search.clear() }
            }
        }

        CircularToolButton {
            icon: "folder"
            help: "Open all clips"
            label: "All Clips"
            kind: Theme.Library
            theme: header.theme
            enabled: header.libraryBuilt
            onClicked: header.libraryClicked()
        }
        CircularToolButton {
            icon: "gearshape"
            help: "Settings"
            label: "Settings"
            kind: Theme.Settings
            theme: header.theme
            enabled: header.settingsBuilt
            onClicked: header.settingsClicked()
        }
        CircularToolButton {
            icon: "questionmark"
            help: "Help: how to use Morvel"
            label: "Help"
            kind: Theme.Help
            theme: header.theme
            onClicked: header.helpClicked()
        }
        Item {
            id: multi
            width: 32
            height: 32
            readonly property bool on: header.selection.multiSelectMode
            readonly property string picture: header.theme.toolbarIconSource(Theme.MultiSelect)

            GlassControl { anchors.fill: parent; theme: header.theme; visible: !multi.on && multi.picture.length === 0 }
            Symbol {
                anchors.centerIn: parent
                visible: !multi.on && multi.picture.length === 0
                name: "checkmark"
                pointSize: 14
                weight: "bold"
                color: header.theme.toolbarIconColor(header.theme.label, Theme.MultiSelect)
            }
            Image {
                anchors.fill: parent
                visible: !multi.on && multi.picture.length > 0
                source: multi.picture
                sourceSize: Qt.size(64, 64)
            }
            Rectangle {
                anchors.fill: parent
                visible: multi.on
                radius: width / 2
                color: header.theme.multiSelectAccent
                border.color: Qt.rgba(1, 1, 1, 0.9)
                border.width: 1
                Symbol { anchors.centerIn: parent; name: "xmark"; pointSize: 13; weight: "bold"; color: "white" }
            }
            TapHandler { onTapped: header.selection.toggleMultiSelect() }
            HoverHandler { id: multiHover }
            TooltipArea { text: multi.on ? "Stop selecting" : "Pick several clips to paste one after another" }
            ToolbarHoverLabel { text: multi.on ? "Stop selecting" : "Select"; alignRight: true; hovered: multiHover.hovered }
        }
    }
}
