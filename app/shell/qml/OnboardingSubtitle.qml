import QtQuick

// The explaining sentence under a title, centred and wrapped to a width.
Text {
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    font.pixelSize: 14
    lineHeight: 1.15
    color: "#6e6e73"
}
