import QtQuick
import Morvel.Cards
import Morvel.Popup

// The capsule that offers a newly tagged clip's tag for correction: Return or the check mark
// keeps the field's text as the tag, the cross closes it.
Rectangle {
    id: toast
    required property TagToastModel model
    required property Theme theme

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 14
    radius: height / 2
    color: toast.theme.material
    border.color: Qt.rgba(1, 1, 1, 0.12)
    border.width: 0.5

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Symbol { anchors.verticalCenter: parent.verticalCenter; name: "tag.fill"; pointSize: 10; color: toast.theme.secondaryLabel }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Tagged"
            textFormat: Text.PlainText
            color: toast.theme.secondaryLabel
            font.family: Fonts.ui
            font.pixelSize: 11
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(60, Math.min(140, field.implicitWidth))
            height: 16
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: field.text.length === 0
                text: "Tag"
                textFormat: Text.PlainText
                color: toast.theme.tertiaryLabel
                font.family: Fonts.ui
                font.pixelSize: 11
            }
            TextInput {
                id: field
                anchors.fill: parent
                text: toast.model.tag
                color: toast.theme.label
                font.family: Fonts.ui
                font.pixelSize: 11
                font.weight: Font.Medium
                clip: true
                onAccepted: toast.model.commit(text)
            }
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            Symbol { anchors.centerIn: parent; name: "checkmark"; pointSize: 9; weight: "bold"; color: toast.theme.accent }
            TapHandler { onTapped: toast.model.commit(field.text) }
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            Symbol { anchors.centerIn: parent; name: "xmark"; pointSize: 9; weight: "bold"; color: toast.theme.secondaryLabel }
            TapHandler { onTapped: toast.model.dismiss() }
        }
    }
}
