import QtQuick
import Morvel.Cards
import Morvel.Library

// The filters: "All", then the types, pinboards and source programs of the store, each with its
// number of clips.
Rectangle {
    id: sidebar
    required property LibraryController library
    required property Theme theme
    signal rowChosen()
    color: theme.material

    ListView {
        id: rows
        objectName: "librarySidebar"
        anchors { fill: parent; topMargin: 8; bottomMargin: 8 }
        clip: true
        model: sidebar.library.sidebar
        boundsBehavior: Flickable.StopAtBounds
        // Reached with Tab; Up and Down choose the row above or below.
        activeFocusOnTab: true
        keyNavigationEnabled: false
        Accessible.role: Accessible.List
        Accessible.name: "Filters"
        // The next row that can be chosen (a heading alone cannot).
        function chooseNear(by) {
            let row = sidebar.library.sidebar.chosenRow() + by
            while (row >= 0 && row < count && itemAtIndex(row) && itemAtIndex(row).heading)
                row += by
            if (row < 0 || row >= count)
                return
            sidebar.library.chooseSidebarRow(row)
            positionViewAtIndex(row, ListView.Contain)
        }
        Keys.onUpPressed: chooseNear(-1)
        Keys.onDownPressed: chooseNear(1)
        section.property: "section"
        section.delegate: Text {
            required property string section
            width: rows.width
            height: section.length > 0 ? 28 : 0
            visible: section.length > 0
            leftPadding: 14
            verticalAlignment: Text.AlignBottom
            bottomPadding: 4
            text: section
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: sidebar.theme.secondaryLabel
        }
        delegate: Item {
            id: row
            required property int index
            required property string title
            required property string symbol
            required property string icon
            required property string count
            required property bool chosen
            required property bool heading
            width: rows.width
            height: heading ? 0 : 28
            visible: !heading
            Accessible.role: Accessible.ListItem
            Accessible.name: row.title

            Rectangle {
                anchors { fill: parent; leftMargin: 6; rightMargin: 6 }
                radius: 6
                color: row.chosen ? Qt.rgba(sidebar.theme.accent.r, sidebar.theme.accent.g, sidebar.theme.accent.b, 0.22)
                                  : (hover.hovered ? Qt.rgba(sidebar.theme.label.r, sidebar.theme.label.g, sidebar.theme.label.b, 0.05) : "transparent")
                border.width: row.chosen && rows.activeFocus ? 1.5 : 0
                border.color: sidebar.theme.accent
            }
            // A source's program icon, else the row's symbol.
            Item {
                id: glyph
                anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                width: 16
                height: 16
                Symbol {
                    anchors.centerIn: parent
                    visible: !programIcon.visible
                    name: row.symbol
                    pointSize: 12
                    color: sidebar.theme.accent
                }
                Image {
                    id: programIcon
                    objectName: "sourceIcon"
                    anchors.fill: parent
                    visible: row.icon.length > 0 && status === Image.Ready
                    source: row.icon
                    sourceSize: Qt.size(32, 32)
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                }
            }
            Text {
                anchors { left: glyph.right; leftMargin: 8; right: number.left; rightMargin: 6
                          verticalCenter: parent.verticalCenter }
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                color: sidebar.theme.label
            }
            Text {
                id: number
                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                text: row.count
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: sidebar.theme.secondaryLabel
            }
            HoverHandler { id: hover }
            TapHandler {
                onTapped: {
                    sidebar.library.chooseSidebarRow(row.index)
                    sidebar.rowChosen()
                }
            }
        }
    }
}
