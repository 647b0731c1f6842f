import QtQuick
import Morvel.Cards

// The upper part of a card: the face the model chose for the clip.
Item {
    id: face
    required property CardModel cardModel
    required property Theme theme
    property real radius: 14

    Loader {
        anchors.fill: parent
        sourceComponent: {
            switch (face.cardModel.face) {
            case "video": return videoFace
            case "document": return documentFace
            case "icon": return iconFace
            case "svg":
            case "svgText": return svgFace
            case "picture": return pictureFace
            case "picturePlaceholder": return placeholderFace
            case "link": return linkFace
            case "colour": return colourFace
            case "expandedText": return expandedFace
            default: return textFace
            }
        }
    }

    Component {
        id: textFace
        Item {
            id: textBox
            property bool settled: false  // the margin animates only once the card is laid out
            Component.onCompleted: settled = true
            // The whole lines that fit above the 10 kept at the bottom, the last ending in an
            // ellipsis where the text goes on.
            ExcerptText {
                id: excerpt
                x: 10
                y: face.cardModel.textTopMargin
                width: parent.width - 20
                height: Math.min(implicitHeight, maximumHeight)
                maximumHeight: Math.max(1, parent.height - y - 10)
                reservedCorner: Qt.size(face.cardModel.textReservedCorner.width,
                                        Math.max(0, face.cardModel.textReservedCorner.height - y))
                runs: face.cardModel.excerpt
                maximumLineCount: 6
                color: face.theme.label
                font.family: Fonts.ui
                font.pixelSize: 12
                Behavior on y {
                    enabled: textBox.settled
                    NumberAnimation { duration: 120; easing.type: Easing.InOutQuad }
                }
            }
        }
    }

    Component {
        id: expandedFace
        Item {
            id: expanded
            clip: true
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity { NumberAnimation { duration: 150 } }
            // The text paints what the scroll view shows; 30 above, 10 below and at the sides.
            ExcerptText {
                id: full
                x: 10
                width: parent.width - 20
                height: parent.height
                viewportY: flick.contentY - 30
                runs: face.cardModel.fullText
                color: face.theme.label
                font.family: Fonts.ui
                font.pixelSize: 12
            }
            Flickable {
                id: flick
                anchors.fill: parent
                contentWidth: width
                contentHeight: full.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
            }
            Rectangle {  // the scroll indicator
                visible: flick.contentHeight > flick.height
                width: 3
                radius: 1.5
                x: parent.width - 5
                y: flick.visibleArea.yPosition * flick.height
                height: Math.max(12, flick.visibleArea.heightRatio * flick.height)
                color: face.theme.tertiaryLabel
            }
        }
    }

    Component {
        id: pictureFace
        Item {
            RoundedPicture {
                anchors.fill: parent
                backdrop: Qt.rgba(face.theme.secondaryLabel.r, face.theme.secondaryLabel.g,
                                  face.theme.secondaryLabel.b, face.theme.secondaryLabel.a * 0.1)
                topLeftRadius: face.radius
                topRightRadius: face.radius
            }
            RoundedPicture {
                anchors.fill: parent
                source: face.cardModel.pictureSource
                fill: true
                topLeftRadius: face.radius
                topRightRadius: face.radius
            }
        }
    }

    Component {
        id: placeholderFace
        Item {
            RoundedPicture {
                anchors.fill: parent
                backdrop: Qt.rgba(face.theme.secondaryLabel.r, face.theme.secondaryLabel.g,
                                  face.theme.secondaryLabel.b, face.theme.secondaryLabel.a * 0.1)
                topLeftRadius: face.radius
                topRightRadius: face.radius
            }
            Symbol {
                anchors.centerIn: parent
                name: "photo"
                pointSize: 17
                color: face.theme.tertiaryLabel
            }
        }
    }

    Component {
        id: svgFace
        SVGImageView {
            source: face.cardModel.pictureSource
            theme: face.theme
        }
    }

    Component {
        id: iconFace
        IconSVGPreview {
            source: face.cardModel.pictureSource
            padding: 10
            topRadius: face.radius
        }
    }

    Component {
        id: videoFace
        VideoThumbView {
            source: face.cardModel.pictureSource
            playGlyphSize: 22
            theme: face.theme
            topRadius: face.radius
        }
    }

    Component {
        id: documentFace
        Item {
            DocumentThumbView {
                anchors.fill: parent
                anchors.margins: 10
                source: face.cardModel.pictureSource
                // Documents of one type share a picture here: the name tells them apart.
                originalName: face.cardModel.documentName
                showsName: originalName.length > 0
                theme: face.theme
            }
        }
    }

    Component {
        id: colourFace
        Item {
            RoundedPicture {
                anchors.fill: parent
                backdrop: face.cardModel.colour
                topLeftRadius: face.radius
                topRightRadius: face.radius
            }
            Text {
                anchors.centerIn: parent
                width: parent.width - 16
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: face.cardModel.text
                textFormat: Text.PlainText
                font.family: Fonts.mono
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: "white"
                style: Text.Outline
                styleColor: Qt.rgba(0, 0, 0, 0.3)
            }
        }
    }

    Component {
        id: linkFace
        LinkCardView {
            cardModel: face.cardModel
            theme: face.theme
            radius: face.radius
        }
    }
}
