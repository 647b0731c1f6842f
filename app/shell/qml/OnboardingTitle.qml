import QtQuick

// A large title of the onboarding-style windows.
Text {
    property int size: 26
    horizontalAlignment: Text.AlignHCenter
    textFormat: Text.PlainText
    font.pixelSize: size
    font.weight: Font.DemiBold
    color: "#1d1d1f"
}
