#pragma once
#include <QImage>

namespace morvel {

// How far a Gaussian blur of that standard deviation reaches, in pixels each side: three deviations.
int blurReach(double deviation);

// A Gaussian blur of `image` with that standard deviation in pixels (a blur's radius, as the
// interface speaks of it), over a transparent border: the result is blurReach(deviation) pixels
// larger on every side, so the edges fade out instead of clamping. Premultiplied ARGB32; a pure
// function, safe off the main thread.
QImage blurImage(const QImage& image, double deviation);

}
