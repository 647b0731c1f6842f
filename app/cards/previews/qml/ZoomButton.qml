import QtQuick
import Morvel.Cards

// A symbol button of the picture viewer's controls.
Item {
    id: button
    property string symbol
    property string label
    required property Theme theme
    signal clicked()
    width: 24
    height: 22
    opacity: enabled ? 1 : 0.35
    Symbol {
        anchors.centerIn: parent
        name: button.symbol
        pointSize: 12
        weight: "bold"
        color: button.theme.label
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
    TooltipArea { text: button.label }
    Accessible.role: Accessible.Button
    Accessible.name: button.label
}
