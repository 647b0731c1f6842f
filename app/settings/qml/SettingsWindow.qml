import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The settings window: the sections in a sidebar, the chosen section's pane beside it. The view
// object decides; this draws and forwards.
Rectangle {
    id: root
    required property QtObject view
    color: palette.window
    implicitWidth: 720
    implicitHeight: 520

    // Each pane opens at its top.
    function showPane() {
        paneLoader.setSource(root.view.paneSource, {"model": root.view.pane})
        scroll.contentItem.contentY = 0
    }
    Component.onCompleted: showPane()
    Connections {
        target: root.view
        function onSectionChanged() { root.showPane() }
    }

    // The pane scrolls to show the control that takes the keyboard, with a little room around it.
    function reveal(item) {
        let inside = item
        while (inside && inside !== paneLoader)
            inside = inside.parent
        if (!inside)
            return
        const flick = scroll.contentItem
        const top = item.mapToItem(paneLoader, 0, 0).y
        const bottom = top + item.height
        if (top < flick.contentY)
            flick.contentY = Math.max(0, top - 12)
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(flick.contentHeight - flick.height, bottom - flick.height + 12))
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.reveal(root.Window.window.activeFocusItem) }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            color: Qt.darker(palette.window, 1.04)

            ListView {
                id: sidebar
                objectName: "sidebar"
                anchors.fill: parent
                anchors.topMargin: 12
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                model: root.view.sections
                interactive: false
                delegate: ItemDelegate {
                    required property var modelData
                    objectName: "section_" + modelData.name
                    width: sidebar.width
                    height: 30
                    highlighted: root.view.section === modelData.name
                    background: Rectangle {
                        color: parent.highlighted
                               ? Qt.rgba(palette.highlight.r, palette.highlight.g, palette.highlight.b, 0.22)
                               : "transparent"
                        radius: 6
                    }
                    onClicked: root.view.section = modelData.name
                    contentItem: Row {
                        spacing: 8
                        leftPadding: 6
                        Image {
                            width: 17
                            height: 17
                            source: modelData.icon
                            smooth: true
                            mipmap: true
                            opacity: 0.6
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: modelData.title
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Label {
                objectName: "paneTitle"
                text: root.view.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Layout.topMargin: 14
                Layout.bottomMargin: 4
            }
            ScrollView {
                id: scroll
                objectName: "paneScroll"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true

                Loader {
                    id: paneLoader
                    objectName: "pane"
                    width: scroll.availableWidth
                }
            }
        }
    }
}
