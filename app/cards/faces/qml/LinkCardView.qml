import QtQuick
import Morvel.Cards

// The face of a link clip: a text card, a picture card when the page's preview picture loads,
// or the expanded card while the card is open for reading.
Item {
    id: view
    required property CardModel cardModel
    required property Theme theme
    property real radius: 14
    readonly property var link: cardModel.link

    Loader {
        anchors.fill: parent
        sourceComponent: view.link.form === "expanded" ? expandedCard
                       : view.link.form === "image" ? imageCard : textCard
    }

    Component {
        id: textCard
        Item {
            Column {
                x: 10
                y: view.link.textTopMargin
                width: parent.width - 20
                spacing: 6
                Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.InOutQuad } }
                LinkDomainRow {
                    width: parent.width
                    theme: view.theme
                    label: view.link.titleIsUseful ? view.link.host : view.link.siteLabel
                    iconSource: view.link.iconSource
                }
                Text {
                    visible: view.link.titleIsUseful
                    width: parent.width
                    text: view.link.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: Fonts.ui
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: view.theme.label
                }
                Text {
                    visible: view.link.titleIsUseful && view.link.textCardPath.length > 0
                    width: parent.width
                    text: view.link.textCardPath
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 2
                    elide: Text.ElideMiddle
                    font.family: Fonts.ui
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: view.theme.secondaryLabel
                }
                Text {
                    visible: !view.link.titleIsUseful
                    width: parent.width
                    text: view.link.hasAddress ? view.link.host + view.link.path : view.link.linkText
                    textFormat: Text.PlainText
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font.family: Fonts.ui
                    font.pixelSize: 12
                    color: view.theme.label
                }
            }
        }
    }

    Component {
        id: imageCard
        Item {
            RoundedPicture {
                anchors.fill: parent
                source: view.link.previewSource
                fill: true
                topLeftRadius: view.radius
                topRightRadius: view.radius
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: parent.height / 2
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.82) }
                }
            }
            Column {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 8 }
                spacing: 3
                Text {
                    visible: view.link.titleIsUseful
                    width: parent.width
                    text: view.link.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.family: Fonts.ui
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: "white"
                }
                LinkDomainRow {
                    width: parent.width
                    theme: view.theme
                    onDark: true
                    label: view.link.host
                    path: view.link.shortPath
                    iconSource: view.link.iconSource
                }
            }
        }
    }

    Component {
        id: expandedCard
        Row {
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { NumberAnimation { duration: 150 } }
            RoundedPicture {
                visible: view.link.hasPreview
                width: visible ? 150 : 0
                height: parent.height
                source: view.link.previewSource
                fill: true
                topLeftRadius: view.radius
            }
            Flickable {
                width: parent.width - (view.link.hasPreview ? 150 : 0)
                height: parent.height
                contentHeight: details.height + 20 + (view.link.hasPreview ? 0 : 20)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: details
                    x: 10
                    y: view.link.hasPreview ? 10 : 30
                    width: parent.width - 20
                    spacing: 6
                    LinkDomainRow {
                        width: parent.width
                        theme: view.theme
                        label: view.link.host
                        iconSource: view.link.iconSource
                    }
                    Text {
                        visible: view.link.title.length > 0
                        width: parent.width
                        text: view.link.title
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Fonts.ui
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: view.theme.label
                    }
                    Text {
                        width: parent.width
                        wrapMode: Text.WrapAnywhere
                        font.family: Fonts.ui
                        font.pixelSize: 11
                        // Rich text only to colour host and path; both are escaped first.
                        textFormat: view.link.hasAddress ? Text.StyledText : Text.PlainText
                        color: view.theme.secondaryLabel
                        text: view.link.hasAddress
                              ? view.link.host.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                                + "<font color=\"" + view.theme.label + "\"><b>"
                                + view.link.path.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                                + "</b></font>"
                              : view.link.linkText
                    }
                    Text {
                        visible: view.link.description.length > 0
                        width: parent.width
                        text: view.link.description
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.family: Fonts.ui
                        font.pixelSize: 11
                        color: view.theme.secondaryLabel
                    }
                }
            }
        }
    }
}
