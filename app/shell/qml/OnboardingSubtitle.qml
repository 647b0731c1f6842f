import QtQuick

// The explaining sentence under a title, centred and wrapped to a width.
Text {
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    font.family: "Inter"
    font.pixelSize: 15
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.ceil(font.pixelSize * 1.2) + 4
    color: Qt.rgba(0, 0, 0, 0.5)
}
