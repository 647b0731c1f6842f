import QtQuick
import QtQuick.Controls

// A label, a continuous slider whose every proposal is handed on (to be snapped), and the value.
Row {
    id: row
    property string label
    property real from: 0
    property real to: 1
    property real value: 0
    property string valueText
    signal proposed(real value)

    width: parent ? parent.width : 380
    spacing: 12

    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: 152
        text: row.label
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: Qt.rgba(0, 0, 0, 0.8)
    }
    Slider {
        id: slider
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - 152 - 50 - 2 * row.spacing
        from: row.from
        to: row.to
        stepSize: 0
        value: row.value
        palette.dark: "#6c6cf8"
        palette.highlight: "#6c6cf8"
        // The snapped value stands, not where the knob was let go.
        onMoved: {
            row.proposed(value)
            value = Qt.binding(() => row.value)
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: 50
        horizontalAlignment: Text.AlignRight
        text: row.valueText
        textFormat: Text.PlainText
        font.family: "Inter"
        font.pixelSize: 12
        color: Qt.rgba(0, 0, 0, 0.55)
    }
}
