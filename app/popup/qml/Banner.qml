import QtQuick
import Morvel.Cards

// One banner row under the header: a symbol, one or two lines, a spacer and its buttons, on a
// tinted background closed by a hairline.
Item {
    id: banner
    property string symbol
    property real symbolSize: 12
    property string title
    property string detail
    property real titleSize: 11
    property int titleWeight: Font.DemiBold
    property real detailSize: 11
    property real detailOpacity: 0.75
    property color foreground: "orange"
    property color background: "transparent"
    property color hairline: "transparent"
    property real spacing: 8
    property bool pulses: false
    default property alias buttons: buttonRow.children

    width: parent ? parent.width : 0
    implicitHeight: Math.max(texts.implicitHeight, buttonRow.implicitHeight) + 14

    Rectangle { anchors.fill: parent; color: banner.background }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 0.5
        color: banner.hairline
    }

    Symbol {
        id: icon
        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
        name: banner.symbol
        pointSize: banner.symbolSize
        color: banner.foreground
        SequentialAnimation on opacity {
            running: banner.pulses && banner.visible
            loops: Animation.Infinite
            NumberAnimation { from: 1; to: 0.35; duration: 700; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.35; to: 1; duration: 700; easing.type: Easing.InOutQuad }
        }
    }
    Column {
        id: texts
        anchors { left: icon.right; leftMargin: banner.spacing; right: buttonRow.left; rightMargin: 8
                  verticalCenter: parent.verticalCenter }
        spacing: 1
        Text {
            width: parent.width
            text: banner.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: banner.foreground
            font.family: Fonts.ui
            font.pixelSize: banner.titleSize
            font.weight: banner.titleWeight
        }
        Text {
            width: parent.width
            visible: banner.detail.length > 0
            text: banner.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: banner.foreground
            opacity: banner.detailOpacity
            font.family: Fonts.ui
            font.pixelSize: banner.detailSize
        }
    }
    Row {
        id: buttonRow
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        spacing: 10
    }
}
