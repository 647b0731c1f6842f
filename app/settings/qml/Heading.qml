import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The header of a section of a pane.
Label {
    textFormat: Text.PlainText
    font.bold: true
    font.pixelSize: 13
    Layout.topMargin: 14
}
