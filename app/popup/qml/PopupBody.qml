import QtQuick
import Morvel.Cards
import Morvel.Popup

// The popup (and the paste board): the skin's background, then the header, the banners, the
// pills, the clip strip (or why it is empty) and the footer, top to bottom; the grip of a pinned
// popup and the tag toast over them. Each part draws the view's object for it. A focus scope, so
// the field that has the keyboard keeps it when the panel gives the view the focus.
FocusScope {
    id: root
    required property ClipboardPopupView view
    required property Theme theme

    readonly property var drawnBackgrounds: ["cuttingBoard", "corkBoard", "picnic", "blueprint"]

    BoardBackground {
        anchors.fill: parent
        visible: kind.length > 0
        kind: root.drawnBackgrounds.indexOf(root.theme.background) >= 0 ? root.theme.background : ""
        matColour: root.theme.matColour
        gridIntensity: root.theme.matGridIntensity
    }
    Rectangle {
        anchors.fill: parent
        visible: root.drawnBackgrounds.indexOf(root.theme.background) < 0
        color: root.theme.backgroundColor
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        topPadding: root.view.topInset
        spacing: 0

        Item {
            width: column.width
            height: header.implicitHeight + 14 + 8
            z: 1
            PopupHeader {
                id: header
                search: root.view.search
                selection: root.view.selection
                theme: root.theme
                libraryBuilt: root.view.libraryBuilt
                settingsBuilt: root.view.settingsBuilt
                anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 14; bottomMargin: 8 }
                onLibraryClicked: root.view.openLibrary()
                onSettingsClicked: root.view.openSettings()
                onHelpClicked: root.view.openHelp()
            }
        }

        BannerStack {
            width: column.width
            banners: root.view.banners
            theme: root.theme
        }

        CategoryStrip {
            id: pills
            model: root.view.pills
            newPinboard: root.view.newPinboard
            theme: root.theme
            width: column.width
            height: 38
        }

        Item {
            width: column.width
            height: root.view.strip.cardHeight + 12
            ClipStrip {
                anchors.fill: parent
                strip: root.view.strip
                theme: root.theme
                visible: root.view.search.filtered.count > 0
            }
            EmptyState {
                anchors.fill: parent
                search: root.view.search
                theme: root.theme
                visible: root.view.search.filtered.count === 0
            }
        }

        Item {
            width: column.width
            height: footer.implicitHeight + 12
            PopupFooter {
                id: footer
                objectName: "popupFooter"
                search: root.view.search
                selection: root.view.selection
                theme: root.theme
                anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 6; bottomMargin: 6 }
                onQuitClicked: root.view.quit()
            }
        }
    }

    // The grip of the popup pinned open: the strip across its top moves the panel.
    WindowDragHandle {
        objectName: "pinnedGrip"
        visible: root.view.isPinned
        anchors { top: parent.top; left: parent.left; right: parent.right }
        height: 14
        z: 2
        Rectangle {
            anchors { top: parent.top; topMargin: 4; horizontalCenter: parent.horizontalCenter }
            width: 28
            height: 3
            radius: 1.5
            color: Qt.rgba(root.theme.secondaryLabel.r, root.theme.secondaryLabel.g, root.theme.secondaryLabel.b, 0.3)
        }
    }

    // The tag toast, 54 points above the bottom edge.
    TagToastView {
        id: tagToast
        model: root.view.tagToast
        theme: root.theme
        anchors.horizontalCenter: parent.horizontalCenter
        visible: opacity > 0
        opacity: model.visible ? 1 : 0
        y: model.visible ? root.height - 54 - height : root.height
        Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
        Behavior on y { NumberAnimation { duration: 180; easing.type: Easing.InOutQuad } }
    }

    // Keys: Ctrl+1 to Ctrl+9 (with Alt for plain text) pick the n-th card; Escape leaves arranging
    // or multi-select (otherwise it is the panel's and closes it).
    Repeater {
        model: 9
        Item {
            required property int index
            Shortcut {
                sequences: ["Ctrl+" + (index + 1), "Ctrl+Alt+" + (index + 1)]
                enabled: index < root.view.search.filtered.count
                onActivated: root.view.digitPressed(index + 1)
            }
        }
    }
    Shortcut {
        sequence: "Escape"
        enabled: root.view.escapeEnabled
        onActivated: root.view.escapePressed()
    }

    // The parts' wishes for the keyboard, and back.
    Connections {
        target: root.view.search
        function onSearchFocusedChanged() {
            if (root.view.search.searchFocused)
                header.searchInput.forceActiveFocus()
            else if (header.searchInput.activeFocus) {
                // Out of the scope's focus too: the scope would hand its focus back to the field.
                header.searchInput.focus = false
                root.forceActiveFocus()
            }
        }
    }
    Connections {
        target: root.view.newPinboard
        function onFocusedChanged() {
            if (root.view.newPinboard.focused)
                pills.newPinboardInput.forceActiveFocus()
        }
    }
    Component.onCompleted: if (root.view.search.searchFocused) header.searchInput.forceActiveFocus()
}
