import QtQuick
import Morvel.Cards

// A picture clip large: fitted at first, zoomed by double-click, pinch or the small controls
// (which stay while zoomed and show on hover otherwise), panned by dragging. `source` is the whole
// picture, "image://morvel/full/<payload name>" (ClipPreviewModel.fullPictureSource).
Item {
    id: viewer
    property string source
    required property Theme theme
    readonly property ZoomScrollView zoomView: view

    ZoomScrollView {
        id: view
        anchors.fill: parent
        source: viewer.source
    }
    HoverHandler { id: hover }
    TooltipArea { text: "Double-click or pinch to zoom" }

    Rectangle {
        id: controls
        anchors { right: parent.right; bottom: parent.bottom; margins: 10 }
        visible: opacity > 0
        opacity: hover.hovered || !view.isFitted ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        width: row.implicitWidth + 12
        height: row.implicitHeight + 8
        radius: height / 2
        color: viewer.theme.material
        border.color: Qt.rgba(viewer.theme.label.r, viewer.theme.label.g, viewer.theme.label.b, 0.12)
        border.width: 0.5
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 2
            ZoomButton {
                symbol: "minus.magnifyingglass"
                label: "Zoom out"
                theme: viewer.theme
                enabled: !view.isFitted
                onClicked: view.zoomOut()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(34, implicitWidth)
                horizontalAlignment: Text.AlignHCenter
                text: view.label
                font.family: Fonts.mono
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: viewer.theme.label
                MouseArea {
                    anchors.fill: parent
                    onClicked: view.fitWhole()
                }
                TooltipArea { text: "Fit the whole picture" }
            }
            ZoomButton {
                symbol: "plus.magnifyingglass"
                label: "Zoom in"
                theme: viewer.theme
                onClicked: view.zoomIn()
            }
        }
    }
}
