import QtQuick
import "../shell"

// The bottom row of a step: "Go back" (not on the first step) and the step's own main control at
// the trailing edge.
Item {
    id: footer
    required property QtObject onboarding
    default property alias primary: trailing.data

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    anchors.leftMargin: 26
    anchors.rightMargin: 26
    anchors.bottomMargin: 26
    height: Math.max(back.height, trailing.childrenRect.height)

    QuietLink {
        id: back
        objectName: "goBack"
        anchors.verticalCenter: parent.verticalCenter
        visible: footer.onboarding.model.index >= 1
        title: "Go back"
        symbol: footer.onboarding.symbol("chevron.left", "bold", "#000000", 24)
        onClicked: footer.onboarding.model.back()
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
