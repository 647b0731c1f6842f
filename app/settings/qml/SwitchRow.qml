import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// An on/off setting: the switch shows `on` and reports each flip.
Switch {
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
