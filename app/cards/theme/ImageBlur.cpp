/*
 * Blurs a picture with a Gaussian in integer arithmetic. blurImage() copies the picture into a
 * larger transparent one, then runs pass() along the rows and again along the columns with the
 * same weights from kernel(). Two passes give the two-dimensional blur far more cheaply: at radius
 * 42 each pixel reads 85 + 85 samples instead of 85 × 85.
 */
#include "app/cards/theme/ImageBlur.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace morvel {

namespace {
constexpr int kShift = 16;

// Integer weights of the kernel, `radius` each side, summing to exactly 1 << kShift.
std::vector<int> kernel(int radius, double deviation)
{
    std::vector<double> exact(static_cast<size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += exact[static_cast<size_t>(i + radius)] = std::exp(-(i * i) / (2 * deviation * deviation));
    std::vector<int> weights(exact.size());
    int total = 0;
    for (size_t i = 0; i < exact.size(); ++i)
        total += weights[i] = static_cast<int>(std::lround(exact[i] / sum * (1 << kShift)));
    // Rounding can leave the sum slightly off, so the centre takes the difference. Deviation 0.3
    // with radius 1 gives 251, 65033, 251, which is 65535; the centre becomes 65034.
    weights[static_cast<size_t>(radius)] += (1 << kShift) - total;
    return weights;
}

// One pass along rows (`step` 1) or columns (`step` the row length), zero beyond the edges.
void pass(const QRgb* in, QRgb* out, int width, int height, bool along, const std::vector<int>& weights)
{
    const int radius = static_cast<int>(weights.size() / 2);
    const int lines = along ? height : width, length = along ? width : height;
    const qsizetype step = along ? 1 : width, stride = along ? width : 1;
    for (int line = 0; line < lines; ++line) {
        const QRgb* src = in + line * stride;
        QRgb* dst = out + line * stride;
        for (int i = 0; i < length; ++i) {
            int a = 0, r = 0, g = 0, b = 0;  // at most 255 << kShift
            // Samples beyond the edge are skipped without rescaling the weights, so they count as
            // transparent.
            const int from = std::max(0, i - radius), to = std::min(length - 1, i + radius);
            for (int j = from; j <= to; ++j) {
                const QRgb p = src[j * step];
                const int w = weights[static_cast<size_t>(j - i + radius)];
                a += w * qAlpha(p);
                r += w * qRed(p);
                g += w * qGreen(p);
                b += w * qBlue(p);
            }
            constexpr int half = 1 << (kShift - 1);
            const int alpha = (a + half) >> kShift;
            // Premultiplied colour must not exceed its alpha; the minimum guarantees that.
            auto channel = [&](int v) { return std::min(alpha, (v + half) >> kShift); };
            dst[i * step] = qRgba(channel(r), channel(g), channel(b), alpha);
        }
    }
}
}

int blurReach(double deviation) { return std::max(0, static_cast<int>(std::ceil(3 * deviation))); }

QImage blurImage(const QImage& image, double deviation)
{
    const int radius = blurReach(deviation);
    QImage padded(image.width() + 2 * radius, image.height() + 2 * radius, QImage::Format_ARGB32_Premultiplied);
    padded.fill(Qt::transparent);
    {
        QPainter painter(&padded);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(radius, radius, image);
    }
    // Radius 0 means a deviation of zero or less, for which kernel() would have no usable weights;
    // the unblurred copy is returned.
    if (radius == 0 || padded.isNull())
        return padded;
    const std::vector<int> weights = kernel(radius, deviation);
    QImage across(padded.size(), QImage::Format_ARGB32_Premultiplied);
    QImage result(padded.size(), QImage::Format_ARGB32_Premultiplied);
    // bytesPerLine is width * 4 for ARGB32: the rows are contiguous.
    pass(reinterpret_cast<const QRgb*>(padded.constBits()), reinterpret_cast<QRgb*>(across.bits()), padded.width(),
         padded.height(), true, weights);
    pass(reinterpret_cast<const QRgb*>(across.constBits()), reinterpret_cast<QRgb*>(result.bits()), padded.width(),
         padded.height(), false, weights);
    return result;
}

}
