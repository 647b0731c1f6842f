/*
 * Recognises SVG by a look at the start of a text, and draws SVG bytes with QSvgRenderer onto a
 * transparent picture.
 */
#include "app/store/thumbnails/SVGRenderer.h"

#include "core/base/UnicodeText.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace morvel {

bool SVGRenderer::looksLikeSVG(std::string_view text)
{
    const std::string_view start = UnicodeText::trimmedStart(text.substr(0, svgRootWithin));
    if (start.starts_with("<svg"))
        return true;
    return start.starts_with("<?xml") && start.find("<svg") != std::string_view::npos;
}

std::optional<QImage> SVGRenderer::render(const QByteArray& data, double maxSide)
{
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return std::nullopt;
    // A default size without area is replaced by the viewBox's; with neither there are no
    // proportions to scale by.
    QSizeF size = renderer.defaultSize();
    if (size.width() <= 0 || size.height() <= 0)
        size = renderer.viewBoxF().size();
    if (size.width() <= 0 || size.height() <= 0 || maxSide <= 0)
        return std::nullopt;
    const double aspect = size.width() / size.height();
    // A 200 × 100 drawing with maxSide 512 becomes 512 × 256. Below, a very thin drawing still
    // keeps one pixel on its shorter side.
    const QSizeF target = aspect >= 1 ? QSizeF(maxSide, maxSide / aspect) : QSizeF(maxSide * aspect, maxSide);
    QImage image(std::max(1, static_cast<int>(std::lround(target.width()))),
                 std::max(1, static_cast<int>(std::lround(target.height()))), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), image.size()));
    return image;
}

}
