import QtQuick
import Morvel.Cards

// A small symbol button on the thin material: red under the pointer when destructive.
Item {
    id: button
    property string symbol
    property string label
    property bool isDestructive: false
    required property Theme theme
    signal clicked()

    width: 26
    height: 22

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: button.theme.material
    }
    Symbol {
        anchors.centerIn: parent
        name: button.symbol
        pointSize: 11
        weight: "bold"
        color: button.isDestructive && area.containsMouse ? button.theme.red : button.theme.label
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
    TooltipArea { text: button.label }
    Accessible.role: Accessible.Button
    Accessible.name: button.label
}
