/*
 * Draws the first page of a PDF through QPdfDocument and falls back to an icon for other
 * documents. Calls that take a path go through isPdf, which wants both the suffix and the
 * signature, so a mislabelled file does not reach the PDF reader: pageCount then gives nothing,
 * while thumbnail goes on to the theme's icon or a painted sheet. PDFClipRenderer works on bytes
 * in memory, checks the signature alone and has no fallback.
 */
#include "app/store/thumbnails/DocumentThumbnailer.h"

#include "app/store/thumbnails/PngEncoding.h"
#include "core/store/ClipboardPDF.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <cmath>

namespace morvel {

namespace {
// A file named .pdf whose first bytes say it is one: the PDF reader leaks on other data.
bool isPdf(const QString& path)
{
    if (QFileInfo(path).suffix().toLower() != QLatin1String("pdf"))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(static_cast<qint64>(ClipboardPDF::signatureWindow));
    return ClipboardPDF::hasSignature(std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
}

}

const std::set<std::string>& DocumentThumbnailer::extensions()
{
    // Lower case without the dot, so a suffix has to be brought to that form before it is looked
    // up.
    static const std::set<std::string> set{"pdf",     "doc", "docx", "xls", "xlsx", "ppt",  "pptx", "pages",
                                           "numbers", "key", "txt",  "md",  "csv",  "json", "xml"};
    return set;
}

std::optional<int> DocumentThumbnailer::pageCount(const QString& path)
{
    if (!isPdf(path))
        return std::nullopt;
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return std::nullopt;
    return document.pageCount();
}

std::optional<QImage> DocumentThumbnailer::thumbnail(const QString& path, int maxSide)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    if (isPdf(path)) {
        QPdfDocument document;
        // A PDF that does not load or has no pages falls through to the file icon; one whose first
        // page has no area or does not render gives nothing.
        if (document.load(path) == QPdfDocument::Error::None && document.pageCount() > 0) {
            const QSizeF page = document.pagePointSize(0);
            if (page.width() <= 0 || page.height() <= 0)
                return std::nullopt;
            // The 1.0 keeps a small page from being enlarged: a 600 × 800 point page with maxSide
            // 400 gives 0.5 and so 300 × 400 pixels.
            const double s = std::min({maxSide / page.width(), maxSide / page.height(), 1.0});
            const QSize size(std::max(1, static_cast<int>(page.width() * s)),
                             std::max(1, static_cast<int>(page.height() * s)));
            const QImage image = document.render(0, size);
            if (image.isNull())
                return std::nullopt;
            return image;
        }
    }
    return fileIcon(path, maxSide);
}

std::optional<QByteArray> PDFClipRenderer::pngData(const QByteArray& pdf)
{
    if (!ClipboardPDF::hasSignature(std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size()))))
        return std::nullopt;
    // Declared before the document so that it is destroyed after it: the document reads from this
    // device and does not own it.
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    // Loading from a device returns no error code, so the outcome is read from the status.
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return std::nullopt;
    const QSizeF page = document.pagePointSize(0);
    const double scale = ClipboardPDF::renderScale(page.width(), page.height());
    const long width = std::lround(page.width() * scale);
    const long height = std::lround(page.height() * scale);
    if (scale <= 0 || width < 1 || height < 1)
        return std::nullopt;
    const QImage image = document.render(0, QSize(static_cast<int>(width), static_cast<int>(height)));
    return morvelPNGData(image);
}

QImage DocumentThumbnailer::fileIcon(const QString& path, int side)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (!icon.isNull()) {
        // A theme may have no icon as large as asked and give a smaller pixmap; scaling brings it
        // to side × side.
        const QImage image = icon.pixmap(side, side).toImage().scaled(side, side);
        if (!image.isNull())
            return image;
    }
    QImage sheet(side, side, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 120, 120), std::max(1, side / 64)));
    painter.setBrush(Qt::white);
    const QRectF page(side * 0.2, side * 0.08, side * 0.6, side * 0.84);
    painter.drawRoundedRect(page, side * 0.04, side * 0.04);
    // The file's type on the sheet, as a desktop's own icons show it: one sheet is told from another.
    const QString kind = QFileInfo(path).suffix().toUpper().left(4);
    // A file without a suffix keeps a blank sheet. Longer suffixes are cut to four letters, so
    // "pages" shows as PAGE.
    if (!kind.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(std::max(6, side / 7));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(90, 90, 96));
        painter.drawText(QRectF(page.x(), page.y() + page.height() * 0.45, page.width(), page.height() * 0.35),
                         Qt::AlignCenter, kind);
    }
    return sheet;
}

}
