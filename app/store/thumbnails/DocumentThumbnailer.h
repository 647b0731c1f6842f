#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <set>
#include <string>

namespace morvel {

// Documents: which extensions capture treats as files, the page count of a PDF and a thumbnail
// (the first PDF page, never enlarged, or the desktop's icon for the file's type).
struct DocumentThumbnailer {
    static const std::set<std::string>& extensions();
    static std::optional<int> pageCount(const QString& path);
    static std::optional<QImage> thumbnail(const QString& path, int maxSide);
    // The desktop theme's icon for the file's type, else a plain sheet.
    static QImage fileIcon(const QString& path, int side);
};

// The first page of PDF bytes as a PNG, at most twice its size and 8192 pixels on its longer side.
struct PDFClipRenderer {
    static std::optional<QByteArray> pngData(const QByteArray& pdf);
};

}
