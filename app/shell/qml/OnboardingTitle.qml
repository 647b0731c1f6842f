import QtQuick

// A large title of the onboarding-style windows, in the display serif: one line, shrinking to 70 %
// of its size before it is cut.
Text {
    property int size: 32
    property string family: "Vollkorn"
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.PlainText
    font.family: family
    font.pixelSize: size
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Math.round(size * 0.7)
    maximumLineCount: 1
    elide: Text.ElideRight
    color: "black"
}
