import QtQuick
import QtQuick.Controls
import Morvel.Cards

// The inspector's "Extracted text" of a picture clip: nothing, a progress line while the text is
// recognised, or the text in a framed box with "Copy text". `fillsHeight` lets the box take all
// the height (side-by-side layout); otherwise it is at most 320 high.
Column {
    id: section
    property var item
    property bool fillsHeight: false
    property real libraryScale: 1
    required property Theme theme
    readonly property OcrSectionModel sectionModel: model
    readonly property bool showing: model.loading || model.hasText
    spacing: 6

    OcrSectionModel {
        id: model
        item: section.item
    }

    Item {
        visible: section.showing
        width: section.width
        height: Math.max(title.height, copy.height)
        Row {
            id: title
            spacing: 4
            anchors.verticalCenter: parent.verticalCenter
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "text.viewfinder"
                pointSize: 11 * section.libraryScale
                color: section.theme.secondaryLabel
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Extracted text"
                font.family: Fonts.ui
                font.pixelSize: 11 * section.libraryScale
                font.weight: Font.Medium
                color: section.theme.secondaryLabel
            }
        }
        Text {
            id: copy
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: model.hasText
            text: "Copy text"
            font.family: Fonts.ui
            font.pixelSize: 11 * section.libraryScale
            color: section.theme.accent
            MouseArea {
                anchors.fill: parent
                anchors.margins: -4
                onClicked: model.copyText()
            }
        }
    }

    Rectangle {
        visible: section.showing
        width: section.width
        height: model.hasText
                ? (section.fillsHeight ? Math.max(0, section.height - y) : Math.min(320, textBox.contentHeight))
                : progress.height + 24
        radius: 6
        color: Qt.rgba(section.theme.quaternaryLabel.r, section.theme.quaternaryLabel.g,
                       section.theme.quaternaryLabel.b, section.theme.quaternaryLabel.a * 0.3)

        Row {
            id: progress
            visible: !model.hasText
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                running: model.loading
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Extracting text\u2026"
                font.family: Fonts.ui
                font.pixelSize: 11 * section.libraryScale
                color: section.theme.secondaryLabel
            }
        }

        Flickable {
            id: textBox
            visible: model.hasText
            anchors.fill: parent
            contentWidth: width
            contentHeight: ocrText.height + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            OCRTextView {
                id: ocrText
                x: 12
                y: 12
                width: textBox.width - 24
                sectionModel: model
                libraryScale: section.libraryScale
                theme: section.theme
            }
        }
    }
}
