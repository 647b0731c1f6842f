import QtQuick

// One step as the step switch shows it. `blur` (0 sharp, 1 blurred) mixes in a soft copy of the
// step, drawn from a texture a sixth of its size and stretched back. The copy exists only while
// blur is above 0, and not on the software scene graph, whose layers of such a step crash it.
Item {
    id: page

    property real blur: 0
    default property alias content: step.data

    Item {
        anchors.fill: parent
        opacity: 1 - page.blur
        Item { id: step; anchors.fill: parent }
    }
    Loader {
        anchors.fill: parent
        active: page.blur > 0 && GraphicsInfo.api !== GraphicsInfo.Software
        sourceComponent: ShaderEffectSource {
            objectName: "stepBlur"
            sourceItem: step
            textureSize: Qt.size(Math.max(1, page.width / 6), Math.max(1, page.height / 6))
            smooth: true
            opacity: page.blur
        }
    }
}
