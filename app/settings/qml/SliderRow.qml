import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One slider setting on a line: its label, the slider, and the value as stored.
RowLayout {
    id: row
    property alias text: label.text
    property alias from: slider.from
    property alias to: slider.to
    property real value
    property string valueText
    property int valueWidth: 46
    property alias slider: slider
    signal moved(real value)
    Layout.fillWidth: true
    spacing: 8

    Label { id: label; textFormat: Text.PlainText; Layout.fillWidth: true }
    Slider {
        id: slider
        Layout.preferredWidth: 180
        value: row.value
        onMoved: {
            row.moved(value)
            value = Qt.binding(function() { return row.value })
        }
    }
    Label {
        text: row.valueText
        textFormat: Text.PlainText
        font.pixelSize: 11
        opacity: 0.65
        horizontalAlignment: Text.AlignRight
        Layout.preferredWidth: row.valueWidth
    }
}
