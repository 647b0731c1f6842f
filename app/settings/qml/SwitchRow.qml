import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "qrc:/morvel/shell"

// An on/off setting: the switch shows `on` and reports each flip.
ToggleSwitch {
    id: control
    property bool on
    signal flipped(bool on)
    Layout.fillWidth: true
    checked: on
    onToggled: {
        flipped(checked)
        checked = Qt.binding(function() { return control.on })
    }
}
