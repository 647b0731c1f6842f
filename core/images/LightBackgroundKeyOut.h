#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace morvel {

// Turns the dark marks of a picture on light paper (a signature, a drawing, text) into black
// shapes whose alpha follows their darkness; the paper becomes transparent. Colour is not kept.
// Greys are the sRGB-encoded 8-bit values weighted 0.299, 0.587, 0.114; pixels are premultiplied,
// so a transparent pixel counts as black.
struct LightBackgroundKeyOut {
    // Rows of pixels, `stride` elements apart.
    template <typename T>
    struct Plane {
        T* data = nullptr;
        int width = 0;
        int height = 0;
        std::ptrdiff_t stride = 0;

        T* row(int y) const { return data + y * stride; }
    };
    // Premultiplied 0xAARRGGBB pixels (QImage's ARGB32_Premultiplied and RGB32 alike).
    using Pixels = Plane<const std::uint32_t>;
    using Alpha = Plane<std::uint8_t>;

    // In pixels, origin top-left.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Box&) const = default;
    };

    static constexpr double lightLuminance = 0.55;  // the mean must be above it
    static constexpr double contrast = 1.15;
    static constexpr int markAlpha = 25;  // a pixel at least this opaque counts for the box
    static constexpr int margin = 4;

    // Greys to alpha: a monotone cubic through (0, 1), (0.32, 1), (0.52, 0.4), (0.7, 0), (1, 0),
    // clamped to 0..1.
    static double toneCurve(double grey);
    // The mean grey of all pixels, 0 to 1; 0 for an empty plane.
    static double meanLuminance(Pixels pixels);
    // One pass: grey, the contrast step about 0.5, the tone curve; the result is the pixel's alpha.
    // `alpha` has the size of `pixels`.
    static void keyOut(Pixels pixels, Alpha alpha);
    // The pixels of at least `markAlpha`, widened by `margin` on every side and clamped to the
    // plane; nothing when none counts.
    static std::optional<Box> alphaBoundingBox(Plane<const std::uint8_t> alpha);
    // The whole key-out into `alpha`: the box of the marks to crop to, nothing when the picture is
    // empty, not light or has no mark.
    static std::optional<Box> run(Pixels pixels, Alpha alpha);
};

}
