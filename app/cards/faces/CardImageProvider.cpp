/*
 * Answers image requests from QML, choosing the source by the prefix of the id. Symbols, toolbar
 * icons, tinted line icons and shadows are made during the request and handed over at once; any
 * other id goes whole to the picture loader, whose answer comes through a future. Both routes end
 * in the same response object, which shrinks the image to the requested size and then signals that
 * it is finished. An id with the wrong number of parts yields no image, which the response reports
 * as an error.
 */
#include "app/cards/faces/CardImageProvider.h"

#include "app/cards/faces/CardPictures.h"
#include "app/cards/theme/SymbolTable.h"
#include "app/cards/theme/ToolbarIcons.h"

#include <QFutureWatcher>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>
#include <QQuickTextureFactory>

namespace morvel {

namespace {
QImage fitted(const QImage& image, const QSize& requested)
{
    // A size with a zero or negative side sets no box to fit into, so the image keeps its own
    // size.
    if (image.isNull() || !requested.isValid() || requested.isEmpty())
        return image;
    // Images are only ever shrunk: one that already fits is not enlarged.
    if (image.width() <= requested.width() && image.height() <= requested.height())
        return image;
    // The shape is kept, so a 200 by 100 image asked for at 50 by 50 comes out 50 by 25.
    return image.scaled(requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// A soft shadow of a rounded rectangle for a nine-patch: a 64-pixel square holding the shape
// inset by 8, blurred by three box passes of `blur` / 3.
QImage shadowImage(int radius, double blur, double alpha)
{
    constexpr int side = 64;
    constexpr int inset = 8;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the blur reads and writes the pixels directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(std::clamp(alpha, 0.0, 1.0))));
        painter.drawRoundedRect(QRectF(inset, inset, side - 2 * inset, side - 2 * inset), radius, radius);
    }
    // The window reaches `box` pixels to either side. A blur of 6 gives a box of 2, so three
    // passes spread the edge by 6 pixels, within the inset of 8. The floor of 1 means that even a
    // blur of 0 softens the edge a little.
    const int box = std::max(1, static_cast<int>(std::lround(blur / 3)));
    // Holds one blurred row or column until it is complete; writing straight into the image would
    // feed blurred pixels into the sums of their neighbours.
    std::vector<int> line(side);
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            for (int a = 0; a < side; ++a) {
                for (int b = 0; b < side; ++b) {
                    int sum = 0;
                    int count = 0;
                    for (int k = -box; k <= box; ++k) {
                        const int c = b + k;
                        // Pixels beyond the edge are left out of both sum and count, so the
                        // average is not darkened or lightened there: with a box of 2, the first
                        // pixel averages three values instead of five.
                        if (c < 0 || c >= side)
                            continue;
                        sum += qAlpha(horizontal ? image.pixel(c, a) : image.pixel(a, c));
                        ++count;
                    }
                    line[b] = sum / count;
                }
                for (int b = 0; b < side; ++b) {
                    // The shape is black, so alpha is all that needs blurring, and black stays
                    // valid premultiplied at any alpha.
                    const QRgb pixel = qRgba(0, 0, 0, line[b]);
                    if (horizontal)
                        image.setPixel(b, a, pixel);
                    else
                        image.setPixel(a, b, pixel);
                }
            }
        }
    }
    return image;
}

// Carries the answer to one request. Each response needs either finish, for an image already made,
// or follow, for one still loading; without one of them the finished signal would not come. The
// image is stored before the signal, because the engine asks for the texture and the error text
// after it.
class PictureResponse final : public QQuickImageResponse {
public:
    explicit PictureResponse(QSize requested) : requested_(requested) {}

    // The reader listens only once this request returns: the signal goes out on a later turn.
    void finish(const std::optional<QImage>& image)
    {
        if (image)
            image_ = fitted(*image, requested_);
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }
    // The answer arrives in this response's thread, and never after the response is gone.
    void follow(QFuture<std::optional<QImage>> future)
    {
        future_ = future.then(this, [this](const std::optional<QImage>& image) {
            if (image)
                image_ = fitted(*image, requested_);
            emit finished();
        });
    }

    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override { return image_.isNull() ? QStringLiteral("no picture") : QString(); }

private:
    QSize requested_;
    QImage image_;
    QFuture<void> future_;
};
}

CardImageProvider::CardImageProvider(std::shared_ptr<CardPictures> pictures) : pictures_(std::move(pictures)) {}

QQuickImageResponse* CardImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    // The QML engine takes over the returned response and disposes of it, so it is not deleted
    // here.
    auto* response = new PictureResponse(requestedSize);
    if (id.startsWith(QLatin1String("symbol/"))) {
        const QStringList parts = id.split(QLatin1Char('/'));
        // Symbols are drawn from a single side length, the larger of the two. A request of 24 by 0
        // is still valid to QSize and gives 24; without a valid size the side is 32.
        const int side = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 32;
        std::optional<QImage> image;
        if (parts.size() == 4)
            image = SymbolTable::render(parts[1], parts[2], QColor::fromString(QLatin1Char('#') + parts[3]),
                                        std::max(1, side));
        response->finish(image);
        return response;
    }
    if (id.startsWith(QLatin1String("toolbar/"))) {
        const QStringList parts = id.split(QLatin1Char('/'));
        response->finish(parts.size() == 3 ? toolbarIcon(parts[1], parts[2]) : std::nullopt);
        return response;
    }
    if (id.startsWith(QLatin1String("phosphor/"))) {
        // "phosphor/<icon>/<size>/<colour>": the line icon tinted in the colour.
        const QStringList parts = id.split(QLatin1Char('/'));
        std::optional<QImage> image;
        const auto icon = parts.size() == 4 ? PhosphorIcons::fromString(parts[1]) : std::nullopt;
        if (icon)
            image = PhosphorIcons::image(*icon, parts[2].toDouble());
        if (image) {
            // The tint below needs an alpha channel to work with, which the icon's own format
            // might lack.
            QImage tinted = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&tinted);
            // SourceIn replaces the colour but scales it by the alpha already there, so a
            // half-covered edge pixel becomes the tint at half strength and the outline stays
            // smooth.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(tinted.rect(), QColor::fromString(QLatin1Char('#') + parts[3]));
            painter.end();
            image = tinted;
        }
        response->finish(image);
        return response;
    }
    if (id.startsWith(QLatin1String("shadow/"))) {
        const QStringList parts = id.split(QLatin1Char('/'));
        std::optional<QImage> image;
        // Text that is not a number reads as 0 here: a bad radius gives square corners, a bad
        // alpha an invisible shadow.
        if (parts.size() == 4)
            image = shadowImage(parts[1].toInt(), parts[2].toDouble(), parts[3].toDouble());
        response->finish(image);
        return response;
    }
    // A picture asked for at a size is decoded at that size.
    const QSize box = requestedSize.width() > 0 && requestedSize.height() > 0 ? requestedSize : QSize();
    // The finished picture still passes through the fitting step, so one that comes back larger
    // than the request is shrunk then.
    response->follow(pictures_->load(id, {box, false}));
    return response;
}

}
