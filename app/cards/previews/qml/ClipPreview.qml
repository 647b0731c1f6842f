import QtQuick
import Morvel.Cards

// The library's large preview of one clip, by kind. A sensitive clip is blurred and inert behind
// a reveal button until the inspector's flag (`isRevealed`) is set; the button asks for it with
// `revealRequested`. Font sizes follow `libraryScale`; paddings, frames and radii do not.
Item {
    id: preview
    property var item
    property bool isRevealed: false
    property bool playsVideo: false
    property real libraryScale: 1
    required property Theme theme
    signal revealRequested()

    readonly property ClipPreviewModel previewModel: model

    ClipPreviewModel {
        id: model
        item: preview.item
        isRevealed: preview.isRevealed
        playsVideo: preview.playsVideo
    }

    Item {
        id: content
        anchors.fill: parent
        enabled: !model.isMasked
        Accessible.ignored: model.isMasked
        layer.enabled: model.isMasked
        layer.effect: BlurredItem { radius: 8 }

        Loader {
            anchors.fill: parent
            sourceComponent: {
                switch (model.kind) {
                case "link": return linkPreview
                case "colour": return colourSwatch
                case "picture": return picture
                case "missing": return missing
                case "icon": return icon
                case "video": return video
                case "poster": return poster
                case "pdf": return pdf
                case "document": return documentThumb
                default: return textView
                }
            }
        }
    }

    // The reveal button, over the blurred content.
    Rectangle {
        anchors.centerIn: parent
        visible: model.isMasked
        width: revealRow.implicitWidth + 24
        height: revealRow.implicitHeight + 14
        radius: height / 2
        color: preview.theme.material
        border.color: Qt.rgba(preview.theme.orange.r, preview.theme.orange.g,
                              preview.theme.orange.b, 0.4)
        border.width: 0.5
        Row {
            id: revealRow
            anchors.centerIn: parent
            spacing: 5
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "lock.fill"
                pointSize: 12 * preview.libraryScale
                color: preview.theme.orange
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Reveal sensitive content"
                font.family: Fonts.ui
                font.pixelSize: 12 * preview.libraryScale
                font.weight: Font.Medium
                color: preview.theme.orange
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: preview.revealRequested()
        }
    }

    Component {
        id: textView
        Flickable {
            id: flick
            contentWidth: width
            contentHeight: body.height + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            TextEdit {
                id: body
                x: 12
                y: 12
                width: flick.width - 24
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font.family: Fonts.ui
                font.pixelSize: 13 * preview.libraryScale
                color: preview.theme.label
                selectionColor: Qt.rgba(preview.theme.accent.r, preview.theme.accent.g,
                                        preview.theme.accent.b, 0.35)
                selectedTextColor: preview.theme.label
                Component.onCompleted: model.fillText(textDocument)
            }
            Rectangle {
                visible: flick.contentHeight > flick.height
                width: 3
                radius: 1.5
                x: flick.width - 5
                y: flick.contentY + flick.visibleArea.yPosition * flick.height
                height: Math.max(12, flick.visibleArea.heightRatio * flick.height)
                color: preview.theme.tertiaryLabel
            }
        }
    }

    Component {
        id: linkPreview
        Item {
            RoundedPicture {
                anchors.fill: parent
                visible: model.linkPreviewSource.length > 0
                source: model.linkPreviewSource
                padding: 8
            }
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 10
                visible: model.linkPreviewSource.length === 0
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: model.linkIconSource.length > 0 ? 40 : linkSymbol.width
                    height: model.linkIconSource.length > 0 ? 40 : linkSymbol.height
                    RoundedPicture {
                        anchors.fill: parent
                        visible: model.linkIconSource.length > 0
                        source: model.linkIconSource
                        fill: true
                        topLeftRadius: 8; topRightRadius: 8; bottomLeftRadius: 8; bottomRightRadius: 8
                    }
                    Symbol {
                        id: linkSymbol
                        visible: model.linkIconSource.length === 0
                        name: "link"
                        pointSize: 34 * preview.libraryScale
                        weight: "light"
                        color: preview.theme.tertiaryLabel
                    }
                }
                Text {
                    visible: model.hasLinkTitle
                    x: 16
                    width: parent.width - 32
                    text: model.linkTitle
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: Fonts.ui
                    font.pixelSize: 13 * preview.libraryScale
                    font.weight: Font.Medium
                    color: preview.theme.label
                }
            }
        }
    }

    Component {
        id: colourSwatch
        Rectangle {
            color: model.colour
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 18
                width: parent.width - 24
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: model.colourLabel
                textFormat: Text.PlainText
                font.family: Fonts.mono
                font.pixelSize: 15 * preview.libraryScale
                font.weight: Font.DemiBold
                color: "white"
                style: Text.Outline
                styleColor: Qt.rgba(0, 0, 0, 0.45)
            }
        }
    }

    Component {
        id: picture
        Item {
            RoundedPicture {
                id: drawing
                anchors.fill: parent
                source: model.pictureSource
                padding: model.picturePadding
            }
            Loader {  // an SVG that does not render turns out missing
                anchors.fill: parent
                active: drawing.failed
                sourceComponent: missing
            }
        }
    }

    Component {
        id: missing
        Item {
            Column {
                anchors.centerIn: parent
                spacing: 8
                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "photo"
                    pointSize: 40 * preview.libraryScale
                    weight: "light"
                    color: preview.theme.tertiaryLabel
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "File is missing"
                    font.family: Fonts.ui
                    font.pixelSize: 12 * preview.libraryScale
                    color: preview.theme.tertiaryLabel
                }
            }
        }
    }

    Component {
        id: icon
        IconSVGPreview {
            source: model.pictureSource
            padding: 40
        }
    }

    Component {
        id: poster
        VideoThumbView {
            source: model.pictureSource
            playGlyphSize: 40
            theme: preview.theme
        }
    }

    Component {
        id: video
        Loader {
            // The player is loaded by address, so Qt Multimedia loads only when a video plays.
            source: "ClipVideoPlayer.qml"
            onLoaded: item.file = Qt.binding(() => model.videoFile)
        }
    }

    Component {
        id: pdf
        Loader {
            source: "PDFPreview.qml"
            onLoaded: item.url = Qt.binding(() => model.pdfUrl)
        }
    }

    Component {
        id: documentThumb
        Item {
            DocumentThumbView {
                anchors.fill: parent
                anchors.margins: 16
                source: model.pictureSource
                originalName: model.documentName
                showsName: true
                scaleFactor: preview.libraryScale
                theme: preview.theme
            }
        }
    }
}
