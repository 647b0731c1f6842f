#include "app/cards/theme/ImageBlur.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

// The blur of one sensitive clip: a card's content (150 x 132, radius 7) and the library's
// preview (560 x 420, radius 8), as grabbed; the blur runs off the main thread.
namespace morvel {
namespace {

QImage content(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 6; y + 10 < height; y += 16)  // lines of glyph-sized strokes
        for (int x = 10; x + 4 < width - 10; x += 7)
            painter.fillRect(x, y + (x % 3), 4, 10 - (x % 3), Qt::black);
    return image;
}

void blurOf(benchmark::State& state, int width, int height, double deviation)
{
    const QImage image = content(width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(blurImage(image, deviation));
}

void BM_BlurOfACard(benchmark::State& state) { blurOf(state, 150, 132, 7); }
BENCHMARK(BM_BlurOfACard)->Unit(benchmark::kMicrosecond);

void BM_BlurOfAPreview(benchmark::State& state) { blurOf(state, 560, 420, 8); }
BENCHMARK(BM_BlurOfAPreview)->Unit(benchmark::kMillisecond);

}
}
