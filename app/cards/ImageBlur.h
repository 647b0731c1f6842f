#pragma once
#include <QImage>

namespace morvel {

// A Gaussian blur of `image` with a kernel of `radius` pixels each side (deviation (radius + 1) / 3.33),
// over a transparent border: the result is `radius` pixels larger on every side, so the edges fade
// out instead of clamping. Premultiplied ARGB32; a pure function, safe off the main thread.
QImage blurImage(const QImage& image, int radius);

}
