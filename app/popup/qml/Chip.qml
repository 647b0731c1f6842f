import QtQuick
import Morvel.Cards

// A pill of the strip: an optional symbol, the label and the count on the glass control, or
// solidly filled while it is on.
Item {
    id: chip
    required property Theme theme
    property string label
    property int count: 0
    property bool isOn: false
    property string icon
    property string dot
    signal clicked()
    signal menuRequested(point position)

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 28

    readonly property color ink: isOn ? chip.theme.pillOnText : chip.theme.mutedText

    GlassControl {
        anchors.fill: parent
        theme: chip.theme
        hasFill: chip.isOn
        fill: chip.theme.pillOnFill
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.icon.length > 0
            name: chip.icon
            pointSize: 9
            weight: "bold"
            color: chip.ink
            opacity: chip.isOn ? 0.55 : 1
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            textFormat: Text.PlainText
            color: chip.ink
            font.family: Fonts.ui
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: String(chip.count)
            textFormat: Text.PlainText
            color: chip.ink
            opacity: chip.isOn ? 0.45 : 1
            font.family: Fonts.ui
            font.pixelSize: 11
        }
    }
    Rectangle {
        visible: chip.dot.length > 0
        width: 7
        height: 7
        radius: 3.5
        x: chip.width - width + 1
        y: -1
        color: chip.dot === "red" ? chip.theme.red : chip.theme.orange
        border.color: Qt.rgba(1, 1, 1, 0.7)
        border.width: 0.5
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => chip.menuRequested(chip.mapToGlobal(point.position.x, point.position.y))
    }
}
