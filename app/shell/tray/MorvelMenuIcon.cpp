/*
 * Draws the tray icon from an SVG held in the code, once per size, tints it and optionally fades
 * it. icon() keeps each of the two finished forms for the life of the program.
 */
#include "app/shell/tray/MorvelMenuIcon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace morvel {

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48};

// The logo mark, a clipboard, in one colour on a 560-unit square.
constexpr char kMark[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 560 560" width="560" height="560">
<path fill="#000" fill-rule="evenodd" d="M200 40h160a30 30 0 0 1 30 30v20h50a40 40 0 0 1 40 40v350a40 40 0 0 1-40 40H120a40 40 0 0 1-40-40V130a40 40 0 0 1 40-40h50V70a30 30 0 0 1 30-30zM210 80v50h140V80zM140 150v320h280V150h-30v20a20 20 0 0 1-20 20H190a20 20 0 0 1-20-20v-20zM190 260h180v40H190zM190 350h130v40H190z"/>
</svg>)";

std::optional<QIcon> render(bool dimmed)
{
    // fromRawData does not copy, which is fine for a constant that lives as long as the program.
    // The 1 taken off is the terminating null.
    QSvgRenderer renderer(QByteArray::fromRawData(kMark, sizeof kMark - 1));
    if (!renderer.isValid())
        return std::nullopt;
    QIcon icon;
    for (int size : kSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // SourceIn keeps the alpha already drawn and replaces the colour, so the mark's black fill
        // never shows: a half-covered edge pixel becomes half-transparent grey.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), QColor(0x8c, 0x8c, 0x96));
        painter.end();
        // Drawing the tinted image at 0.4 onto a clear one scales its alpha: an opaque 255 becomes
        // 102.
        if (dimmed) {
            QImage faded(image.size(), image.format());
            faded.fill(Qt::transparent);
            QPainter fade(&faded);
            fade.setOpacity(0.4);
            fade.drawImage(0, 0, image);
            fade.end();
            image = faded;
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}

std::optional<QIcon> MorvelMenuIcon::icon(bool dimmed)
{
    // Built once per form, when first asked for; the main thread is the only caller.
    if (dimmed) {
        // A failed render is kept too, so it is not tried again.
        static const std::optional<QIcon> faded = render(true);
        return faded;
    }
    static const std::optional<QIcon> normal = render(false);
    return normal;
}

}
