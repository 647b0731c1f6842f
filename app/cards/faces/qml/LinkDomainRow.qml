import QtQuick
import Morvel.Cards

// The site's icon (or the link symbol) and one line: the label, then the path in medium weight.
Row {
    id: row
    property bool onDark: false
    property string label
    property string path
    property string iconSource
    required property Theme theme
    spacing: 5

    Item {
        width: 13
        height: 13
        anchors.verticalCenter: parent.verticalCenter
        RoundedPicture {
            anchors.fill: parent
            visible: row.iconSource.length > 0
            source: row.iconSource
            fill: true
            topLeftRadius: 3; topRightRadius: 3; bottomLeftRadius: 3; bottomRightRadius: 3
        }
        Symbol {
            anchors.centerIn: parent
            visible: row.iconSource.length === 0
            name: "link"
            pointSize: 10
            weight: "bold"
            color: row.onDark ? Qt.rgba(1, 1, 1, 0.85) : row.theme.secondaryLabel
        }
    }
    Text {
        id: labelText
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, row.width - 18)
        text: row.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Fonts.ui
        font.pixelSize: 10
        color: row.onDark ? Qt.rgba(1, 1, 1, 0.75) : row.theme.secondaryLabel
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: row.path.length > 0
        width: Math.max(0, row.width - 18 - labelText.width)
        text: row.path
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: Fonts.ui
        font.pixelSize: 10
        font.weight: Font.Medium
        color: row.onDark ? "white" : row.theme.label
    }
}
