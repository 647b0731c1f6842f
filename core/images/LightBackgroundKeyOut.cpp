/*
 * Turns a light picture into an 8-bit alpha plane and finds the box around what stays opaque. run
 * tests the mean grey first, then keyOut fills the alpha plane and alphaBoundingBox reads that
 * same plane back. The curve's tangents are computed at compile time, and keyOut samples the curve
 * into a table once per call, which leaves a weighted sum, a shift and a lookup for each pixel.
 * Greys stay in 16-bit fixed point up to that lookup.
 */
#include "core/images/LightBackgroundKeyOut.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace morvel {

namespace {

struct CurvePoint {
    double x;
    double y;
};

// The x values must rise strictly: the slopes divide by their differences, and toneCurve searches
// them in order.
constexpr std::array<CurvePoint, 5> curvePoints{{{0, 1}, {0.32, 1}, {0.52, 0.4}, {0.7, 0}, {1, 0}}};

// Fritsch-Carlson tangents: zero where the slope changes sign or a side is flat, else a weighted
// harmonic mean of the two slopes, which keeps every piece between its ends.
constexpr std::array<double, curvePoints.size()> curveTangents()
{
    constexpr auto n = curvePoints.size();
    std::array<double, n - 1> width{};
    std::array<double, n - 1> slope{};
    for (std::size_t i = 0; i + 1 < n; ++i) {
        width[i] = curvePoints[i + 1].x - curvePoints[i].x;
        slope[i] = (curvePoints[i + 1].y - curvePoints[i].y) / width[i];
    }
    std::array<double, n> tangents{};
    tangents[0] = slope[0];
    tangents[n - 1] = slope[n - 2];
    for (std::size_t k = 1; k + 1 < n; ++k) {
        // The slopes here are 0, -3, about -2.22 and 0, so only k = 2 gets past this test. Its
        // tangent is about -2.55; the others stay 0, which keeps the flat ends flat.
        if (slope[k - 1] * slope[k] <= 0)
            continue;
        const double before = 2 * width[k] + width[k - 1];
        const double after = width[k] + 2 * width[k - 1];
        tangents[k] = (before + after) / (before / slope[k - 1] + after / slope[k]);
    }
    return tangents;
}

constexpr auto tangents = curveTangents();

// Rec. 601 weights in 16-bit fixed point (they sum to 65536).
constexpr std::uint64_t redWeight = 19595;
constexpr std::uint64_t greenWeight = 38470;
constexpr std::uint64_t blueWeight = 7471;

// The largest result is 255 * 65536, so it fits in 32 bits. The pixel's top byte plays no part.
std::uint32_t weightedGrey(std::uint32_t pixel)
{
    return static_cast<std::uint32_t>(redWeight * ((pixel >> 16) & 0xFF) + greenWeight * ((pixel >> 8) & 0xFF)
                                      + blueWeight * (pixel & 0xFF));
}

// The pass looks its alpha up by the grey in steps of 1/16 of an 8-bit level.
constexpr int greyShift = 12;
// This is 4080, exactly the index that white shifts down to, so no pixel can read past the table's
// 4081 entries.
constexpr int greySteps = (255 << 16) >> greyShift;

std::array<std::uint8_t, greySteps + 1> alphaTable()
{
    std::array<std::uint8_t, greySteps + 1> table{};
    for (int i = 0; i <= greySteps; ++i) {
        const double grey = double(i) / greySteps;
        // Pushing greys away from 0.5 can leave the range 0 to 1: white becomes 1.075. toneCurve
        // clamps it back.
        const double harder = (grey - 0.5) * LightBackgroundKeyOut::contrast + 0.5;
        table[i] = static_cast<std::uint8_t>(std::lround(255 * LightBackgroundKeyOut::toneCurve(harder)));
    }
    return table;
}

}

double LightBackgroundKeyOut::toneCurve(double grey)
{
    const double x = std::clamp(grey, curvePoints.front().x, curvePoints.back().x);
    std::size_t k = 0;
    // Stops at the last piece, so k + 1 stays a valid index. An x equal to a point belongs to the
    // piece on its left.
    while (k + 2 < curvePoints.size() && x > curvePoints[k + 1].x)
        ++k;
    const auto& [x0, y0] = curvePoints[k];
    const auto& [x1, y1] = curvePoints[k + 1];
    const double h = x1 - x0;
    const double t = (x - x0) / h;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // Cubic Hermite form; the tangents are slopes per unit of x, so each is scaled by the piece's
    // width. Halfway from 0.32 to 0.52, y is 0.5 * 1 + 0.5 * 0.4 + 0.125 * 0.2 * 2.55, about 0.76.
    const double y = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * tangents[k] + (-2 * t3 + 3 * t2) * y1
                     + (t3 - t2) * h * tangents[k + 1];
    return std::clamp(y, 0.0, 1.0);
}

double LightBackgroundKeyOut::meanLuminance(Pixels pixels)
{
    if (pixels.width < 1 || pixels.height < 1)
        return 0;
    std::uint64_t sum = 0;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.row(y);
        for (int x = 0; x < pixels.width; ++x)
            sum += weightedGrey(row[x]);
    }
    // Converted before multiplying, so a large picture cannot overflow int.
    const double count = double(pixels.width) * pixels.height;
    return double(sum) / (count * 255.0 * 65536.0);
}

void LightBackgroundKeyOut::keyOut(Pixels pixels, Alpha alpha)
{
    const auto table = alphaTable();
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* in = pixels.row(y);
        std::uint8_t* out = alpha.row(y);
        for (int x = 0; x < pixels.width; ++x)
            out[x] = table[weightedGrey(in[x]) >> greyShift];
    }
}

std::optional<LightBackgroundKeyOut::Box> LightBackgroundKeyOut::alphaBoundingBox(Plane<const std::uint8_t> alpha)
{
    const auto counts = [](std::uint8_t a) { return a >= markAlpha; };
    int left = alpha.width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < alpha.height; ++y) {
        const std::uint8_t* begin = alpha.row(y);
        const std::uint8_t* end = begin + alpha.width;
        const std::uint8_t* first = std::find_if(begin, end, counts);
        if (first == end)
            continue;
        // Searches back only as far as first, which is known to count, so it is sure to find a
        // mark. base() points one past that mark, hence the - 1 below.
        const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first), counts);
        left = std::min(left, int(first - begin));
        right = std::max(right, int(last.base() - begin) - 1);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (top < 0)
        return std::nullopt;
    // right and bottom are inclusive, hence the + 1 in the sizes. A single mark at (2, 10) in a
    // 100 by 100 plane gives x 0, y 6, width 7 and height 9.
    left = std::max(0, left - margin);
    top = std::max(0, top - margin);
    right = std::min(alpha.width - 1, right + margin);
    bottom = std::min(alpha.height - 1, bottom + margin);
    return Box{left, top, right - left + 1, bottom - top + 1};
}

std::optional<LightBackgroundKeyOut::Box> LightBackgroundKeyOut::run(Pixels pixels, Alpha alpha)
{
    // A refused picture leaves alpha untouched.
    if (pixels.width < 1 || pixels.height < 1 || meanLuminance(pixels) <= lightLuminance)
        return std::nullopt;
    keyOut(pixels, alpha);
    return alphaBoundingBox({alpha.data, alpha.width, alpha.height, alpha.stride});
}

}
