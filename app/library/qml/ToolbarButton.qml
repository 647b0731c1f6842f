import QtQuick
import Morvel.Cards

// A square toolbar button with a symbol, its name for screen readers and a tooltip.
Rectangle {
    id: button
    required property Theme theme
    property string symbol
    property string label
    property string help
    property bool checked: false
    signal activated()

    width: 30
    height: 26
    radius: 6
    color: checked ? Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.22)
                   : (hover.hovered ? Qt.rgba(theme.label.r, theme.label.g, theme.label.b, 0.07) : "transparent")
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: help
    Accessible.onPressAction: activated()
    Keys.onSpacePressed: activated()
    border.width: activeFocus ? 2 : 0
    border.color: theme.accent

    Symbol {
        anchors.centerIn: parent
        name: button.symbol
        pointSize: 13
        color: button.checked ? button.theme.accent : button.theme.label
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: button.activated() }
    TooltipArea { text: button.help }
}
