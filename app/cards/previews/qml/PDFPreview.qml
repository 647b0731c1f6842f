import QtQuick
import QtQuick.Pdf

// A PDF document, all pages in one column scaled to the width. A new address loads the new
// document; the same address keeps the open one, its place and its zoom.
Item {
    id: root
    property url url
    readonly property alias document: pdf
    readonly property alias view: pages

    PdfDocument {
        id: pdf
        source: root.url
        onStatusChanged: if (pdf.status === PdfDocument.Ready) pages.scaleToWidth(root.width, root.height)
    }
    PdfMultiPageView {
        id: pages
        anchors.fill: parent
        document: pdf
    }
}
