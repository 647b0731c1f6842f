import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A description or footnote under a control: small, in the secondary colour unless it warns.
Label {
    property bool warns: false
    Layout.fillWidth: true
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    font.pixelSize: 11
    color: warns ? "#a85400" : palette.windowText  // a warning in an orange dark enough to read
    opacity: warns ? 1 : 0.65
}
