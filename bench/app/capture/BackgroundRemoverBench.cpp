/*
 * Times BackgroundRemover::keyOutLightBackground on a synthetic 4000 x 3000 page, drawn once for
 * each benchmark run in the pixel format under test and then keyed out again in each iteration.
 */
#include "app/capture/BackgroundRemover.h"

#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

using morvel::BackgroundRemover;

namespace {

// A 12-megapixel photograph of a page: light paper with rows of handwriting.
QImage page(QImage::Format format)
{
    QImage image(4000, 3000, format);
    image.fill(QColor(0xF2, 0xEE, 0xE4));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x24, 0x40), 6, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 20; ++line) {
        // Each word moves the pen 85 pixels right, so 40 words run from x = 300 to 3700, and the
        // last row's baseline is 300 + 19 * 120 = 2580: the ink stays inside the picture.
        QPainterPath ink(QPointF(300, 300 + line * 120));
        for (int word = 0; word < 40; ++word) {
            const QPointF at = ink.currentPosition();
            ink.cubicTo(at + QPointF(20, -60), at + QPointF(60, 60), at + QPointF(85, 0));
        }
        painter.drawPath(ink);
    }
    return image;
}

void keyOut(benchmark::State& state, QImage::Format format)
{
    const QImage picture = page(format);
    for (auto _ : state) {
        auto cutout = BackgroundRemover::keyOutLightBackground(picture);
        benchmark::DoNotOptimize(cutout);
    }
    // The library multiplies the 12 megapixels of one picture by the iterations and divides by the
    // elapsed time.
    state.counters["megapixels/s"] = benchmark::Counter(double(picture.width()) * picture.height() / 1e6,
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

// Opaque pixels as decoded (no conversion), and pixels with straight alpha (premultiplied first).
BENCHMARK_CAPTURE(keyOut, RGB32, QImage::Format_RGB32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(keyOut, ARGB32, QImage::Format_ARGB32)->Unit(benchmark::kMillisecond)->UseRealTime();

}
