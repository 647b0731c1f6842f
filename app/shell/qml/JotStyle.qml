import QtQuick

// The colours and the face of the jot panel family (the jot panel and the sequential paste panel):
// the popup's interface face, whatever the desktop's default is.
QtObject {
    readonly property string fontFamily: "Inter"
    readonly property color panelFill: Qt.rgba(0.055, 0.055, 0.055, 1)
    readonly property color rowFill: Qt.rgba(0.165, 0.165, 0.165, 1)
    readonly property color accent: Qt.rgba(0.424, 0.424, 0.973, 1)
}
