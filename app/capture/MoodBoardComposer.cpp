/*
 * Arranges the pictures among a set of clips on one board and writes it out as SVG markup, a
 * bitmap or PNG data. Both composers start from board(), which picks out the image and SVG clips,
 * measures them and computes a frame for each. The SVG route then embeds each payload as markup in
 * its frame, while the bitmap route paints it there at a larger or equal scale. A picture that
 * cannot be read does not stop the rest; its frame stays in the layout and is left blank.
 */
#include "app/capture/MoodBoardComposer.h"

#include "app/store/ClipboardStore.h"
#include "app/store/PayloadFiles.h"
#include "app/store/thumbnails/PngEncoding.h"
#include "app/store/thumbnails/SVGRenderer.h"
#include "core/base/UnicodeText.h"
#include "core/images/MoodBoardLayout.h"
#include "core/images/MoodBoardMarkup.h"
#include "core/images/ParsedSVG.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace morvel {

namespace {

// The two lists run in parallel: pictures[i] belongs in layout.frames[i]. The pointers refer to
// the caller's items, so a Board must not outlive that vector.
struct Board {
    std::vector<const ClipItem*> pictures;
    MoodBoardLayout layout;
};

bool isPicture(const ClipItem& item)
{
    const auto kind = item.content.kind();
    return kind == ClipContent::Kind::image || kind == ClipContent::Kind::svg;
}

std::optional<QByteArray> payload(ClipboardStore& store, const ClipItem& item)
{
    return PayloadFiles::read(PayloadFiles::path(store.imageDirectory(), item.content.filename()));
}

// Bytes that are not valid UTF-8 count as unreadable, the same as a missing payload, so the parser
// is given only well-formed text.
std::optional<std::string> svgText(ClipboardStore& store, const ClipItem& item)
{
    const auto bytes = payload(store, item);
    if (!bytes || !UnicodeText::isValidUtf8(std::string_view(bytes->constData(), bytes->size())))
        return std::nullopt;
    return bytes->toStdString();
}

Size naturalSize(ClipboardStore& store, const ClipItem& item)
{
    if (item.content.kind() == ClipContent::Kind::image) {
        const auto image = store.cachedImage(item.content.filename());
        return image ? Size{double(image->width()), double(image->height())} : MoodBoardLayout::unreadableSize;
    }
    const auto text = svgText(store, item);
    return text ? ParsedSVG::parse(*text).size : MoodBoardLayout::unreadableSize;
}

std::optional<Board> board(ClipboardStore& store, const std::vector<ClipItem>& items, double maxSide, double minSide,
                           double gap)
{
    Board result;
    std::vector<Size> sizes;
    for (const ClipItem& item : items) {
        if (!isPicture(item))
            continue;
        // Pushed together with its size, after the kind check, so that skipped clips leave no hole
        // in either list.
        result.pictures.push_back(&item);
        sizes.push_back(naturalSize(store, item));
    }
    auto layout = MoodBoardLayout::compute(sizes, maxSide, minSide, gap);
    if (!layout)
        return std::nullopt;
    result.layout = std::move(*layout);
    return result;
}

// An image goes in as its stored bytes in base64, without being decoded or encoded again. An SVG
// is taken apart, and its view box and inner markup are placed in the frame.
std::optional<std::string> element(ClipboardStore& store, const ClipItem& item, const Rect& frame)
{
    if (item.content.kind() == ClipContent::Kind::image) {
        const auto bytes = payload(store, item);
        if (!bytes)
            return std::nullopt;
        return MoodBoardMarkup::imageElement(bytes->toBase64().toStdString(), frame);
    }
    const auto text = svgText(store, item);
    if (!text || !SVGRenderer::looksLikeSVG(*text))
        return std::nullopt;
    const ParsedSVG svg = ParsedSVG::parse(*text);
    return MoodBoardMarkup::svgElement(svg.viewBox, svg.inner, frame);
}

// An image comes from the store's cache at its own size and is scaled while painting. An SVG is
// rendered for the longer side of its destination, already in bitmap pixels, so it stays sharp on
// an enlarged board.
std::optional<QImage> picture(ClipboardStore& store, const ClipItem& item, const QRectF& destination)
{
    if (item.content.kind() == ClipContent::Kind::image)
        return store.cachedImage(item.content.filename());
    const auto text = svgText(store, item);
    if (!text)
        return std::nullopt;
    return SVGRenderer::render(QByteArray::fromStdString(*text), std::max(destination.width(), destination.height()));
}

}

std::optional<QString> MoodBoardComposer::composeSVG(ClipboardStore& store, const std::vector<ClipItem>& items,
                                                     double maxSide, double minSide, double gap)
{
    const auto laid = board(store, items, maxSide, minSide, gap);
    if (!laid)
        return std::nullopt;
    std::string body;
    for (std::size_t i = 0; i < laid->pictures.size(); ++i)
        if (const auto markup = element(store, *laid->pictures[i], laid->layout.frames[i]))
            body += *markup;
    // When not one picture gave markup there is no document at all, rather than an empty board.
    if (body.empty())
        return std::nullopt;
    return QString::fromStdString(MoodBoardMarkup::document(laid->layout.width, laid->layout.height, body));
}

std::optional<QImage> MoodBoardComposer::composeImage(ClipboardStore& store, const std::vector<ClipItem>& items,
                                                      double maxSide, double minSide, double gap)
{
    const auto laid = board(store, items, maxSide, minSide, gap);
    // Both sides must be positive, since the longer one is the divisor below.
    if (!laid || laid->layout.width <= 0 || laid->layout.height <= 0)
        return std::nullopt;
    const MoodBoardLayout& layout = laid->layout;
    // Small boards are enlarged at most three times and large ones are never shrunk. With a
    // bitmapSide of 2048, a longer side of 1240 gives about 1.65, 500 gives 4.1 cut to 3, and 4000
    // gives 0.51 raised to 1.
    const double scale = std::clamp(bitmapSide / std::max(layout.width, layout.height), 1.0, 3.0);
    // Rounded, not cut: 2048 / 1240 × 1240 may come to 2047.999….
    QImage image(static_cast<int>(std::lround(layout.width * scale)),
                 static_cast<int>(std::lround(layout.height * scale)), QImage::Format_ARGB32_Premultiplied);
    // QImage comes back null when its size is invalid or its memory cannot be allocated.
    if (image.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels, and the gaps between frames are never painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < laid->pictures.size(); ++i) {
        const Rect& frame = layout.frames[i];
        // Frames are in layout units, so position and size are both multiplied by the scale used
        // for the bitmap.
        const QRectF destination(frame.x * scale, frame.y * scale, frame.width * scale, frame.height * scale);
        if (const auto drawn = picture(store, *laid->pictures[i], destination))
            painter.drawImage(destination, *drawn);
    }
    // Painting must end before the image is returned, because the painter would otherwise still be
    // active on it while it is moved out.
    painter.end();
    return image;
}

// Uses the popup's own limits and gap. No result from composeImage() means no PNG either.
std::optional<QByteArray> MoodBoardComposer::composePNG(ClipboardStore& store, const std::vector<ClipItem>& items)
{
    const auto image = composeImage(store, items, popupMaxSide, popupMinSide, popupGap);
    return image ? morvelPNGData(*image) : std::nullopt;
}

}
