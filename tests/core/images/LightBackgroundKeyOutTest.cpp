/*
 * Follows a picture of dark marks on light paper through each step that turns it into an alpha
 * plane: tone curve, mean luminance, alpha per pixel, box around the marks, and last the whole
 * run. Picture and AlphaPlane own their memory and hand out views whose rows are longer than the
 * picture, so code that mistook the width for the row length would touch the padding. The views
 * point into the fixtures' vectors, so a fixture must outlive its views.
 */
#include "core/images/LightBackgroundKeyOut.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace morvel {
namespace {

using KeyOut = LightBackgroundKeyOut;
using Box = KeyOut::Box;

// Multiplying by 0x010101 copies the level into red, green and blue: 128 gives 0xFF808080. The
// level must stay within 0 to 255, or it would carry into the next channel.
std::uint32_t grey(int level) { return 0xFF000000u | std::uint32_t(level) * 0x010101u; }
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t black = 0xFF000000u;

// A picture in memory with rows wider than the picture; the padding is black, so reading it
// would show as a mark.
struct Picture {
    static constexpr int padding = 3;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    // The vector starts out black, padding included, and the loops then paint only the visible
    // part, which leaves the padding black.
    Picture(int width_, int height_, std::uint32_t fill)
        : width(width_)
        , height(height_)
        , pixels(std::size_t(width_ + padding) * height_, black)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                at(x, y) = fill;
    }
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * (width + padding) + x]; }
    // The last value is the row length in pixels, not bytes, and must match the one used by at().
    KeyOut::Pixels view() const { return {pixels.data(), width, height, width + padding}; }
};

// An alpha plane with padding at the end of each row: a mark if it were read, and unlike what the
// pass writes for the black padding of a picture.
struct AlphaPlane {
    static constexpr int padding = 5;
    int width;
    int height;
    std::vector<std::uint8_t> bytes;

    AlphaPlane(int width_, int height_)
        : width(width_)
        , height(height_)
        , bytes(std::size_t(width_ + padding) * height_, 0)
    {
        // Only the padding gets 77; the visible part stays 0. The box search counts alpha from 25
        // up, so padding read by mistake would widen or create a box.
        for (int y = 0; y < height; ++y)
            for (int x = width; x < width + padding; ++x)
                at(x, y) = 77;
    }
    std::uint8_t& at(int x, int y) { return bytes[std::size_t(y) * (width + padding) + x]; }
    KeyOut::Alpha view() { return {bytes.data(), width, height, width + padding}; }
    KeyOut::Plane<const std::uint8_t> constView() const { return {bytes.data(), width, height, width + padding}; }
};

TEST(LightBackgroundKeyOutTest, ToneCurveAnchorsAndShape)
{
    // The last two anchors lie outside 0 to 1 and check that the curve holds its end values there:
    // -0.2 gives 1 and 1.3 gives 0.
    struct Case {
        double grey;
        double value;
    } anchors[] = {{0, 1}, {0.32, 1}, {0.52, 0.4}, {0.7, 0}, {1, 0}, {-0.2, 1}, {1.3, 0}};
    for (const auto& c : anchors) {
        SCOPED_TRACE(c.grey);
        EXPECT_NEAR(KeyOut::toneCurve(c.grey), c.value, 1e-12);
    }
    // Never rising and never leaving 0..1: no overshoot between the anchors, flat at both ends.
    double previous = KeyOut::toneCurve(0);
    // Steps of 0.0001 are fine enough to show a small overshoot near an anchor. ASSERT stops at
    // the first bad step instead of reporting thousands.
    for (int i = 1; i <= 10000; ++i) {
        const double grey = i / 10000.0;
        const double value = KeyOut::toneCurve(grey);
        SCOPED_TRACE(grey);
        ASSERT_LE(value, previous);
        ASSERT_GE(value, 0.0);
        // Exact equality is meant here: the flat ends must be 1 and 0 themselves, not values close
        // to them.
        if (grey <= 0.32) {
            ASSERT_EQ(value, 1.0);
        }
        if (grey >= 0.7) {
            ASSERT_EQ(value, 0.0);
        }
        previous = value;
    }
}

TEST(LightBackgroundKeyOutTest, MeanLuminance)
{
    // The last case is white at half opacity with its colour already multiplied by alpha, so its
    // channels of 128 are used as they are. Applying alpha again would give about 0.25 instead of
    // 0.502.
    struct Case {
        const char* what;
        std::uint32_t pixel;
        double mean;
    } cases[] = {
        {"white", white, 1.0},
        {"black", black, 0.0},
        {"red weighs 0.299", 0xFFFF0000u, 0.299},
        {"green weighs 0.587", 0xFF00FF00u, 0.587},
        {"blue weighs 0.114", 0xFF0000FFu, 0.114},
        {"the encoded grey, not linear light", grey(128), 128 / 255.0},
        {"transparent counts as black", 0x00000000u, 0.0},
        {"half-transparent white counts as its premultiplied grey", 0x80808080u, 128 / 255.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Picture picture(3, 2, c.pixel);
        EXPECT_NEAR(KeyOut::meanLuminance(picture.view()), c.mean, 1e-4);
    }
}

TEST(LightBackgroundKeyOutTest, GreysToAlpha)
{
    // Every 8-bit grey and some colours in one row.
    Picture picture(256 + 4, 1, white);
    for (int level = 0; level < 256; ++level)
        picture.at(level, 0) = grey(level);
    // Red and blue have low luminance (0.299 and 0.114), so they must come out as full ink
    // although one of their channels is at its maximum.
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF0000FFu, 0x00000000u, 0x80808080u};
    for (int i = 0; i < 4; ++i)
        picture.at(256 + i, 0) = colours[i];
    AlphaPlane alpha(picture.width, 1);
    KeyOut::keyOut(picture.view(), alpha.view());

    // 87 / 255 is about 0.341 and 172 / 255 about 0.675, not the curve's own 0.32 and 0.7, because
    // the contrast step moves greys away from the middle before the curve is applied.
    for (int level = 0; level < 256; ++level) {
        SCOPED_TRACE(level);
        // Greys up to 0.32 after the contrast step (87 of 255) are ink; from 0.7 (172) paper.
        if (level <= 87) {
            EXPECT_EQ(alpha.at(level, 0), 255);
        }
        if (level >= 172) {
            EXPECT_EQ(alpha.at(level, 0), 0);
        }
        // A lighter grey may never get more alpha than the darker one before it; equal values are
        // allowed because of the flat ends and rounding to 8 bits.
        if (level > 0) {
            EXPECT_LE(alpha.at(level, 0), alpha.at(level - 1, 0));
        }
    }
    EXPECT_GT(alpha.at(120, 0), 25);
    EXPECT_LT(alpha.at(150, 0), 230);
    EXPECT_EQ(alpha.at(256, 0), 255) << "red is dark";
    EXPECT_EQ(alpha.at(257, 0), 255) << "blue is dark";
    EXPECT_EQ(alpha.at(258, 0), 255) << "transparent is black";
    EXPECT_EQ(alpha.at(259, 0), alpha.at(128, 0)) << "premultiplied";
    // Column picture.width is the first padding byte of the row, which must still hold the 77 set
    // by the constructor.
    EXPECT_EQ(alpha.at(picture.width, 0), 77) << "the padding is not written";
}

TEST(LightBackgroundKeyOutTest, AlphaBoundingBox)
{
    struct Mark {
        int x;
        int y;
        std::uint8_t alpha;
    };
    // Boxes are x, y, width, height. One mark at (10, 5) grows by 4 on each side: x is 10 - 4 = 6,
    // y is 5 - 4 = 1, and both sizes are 4 + 1 + 4 = 9. For two marks, rows 3 to 6 would grow to
    // -1 to 10 and are cut to 0 to 9, a height of 10; the faint third mark, alpha 10, does not
    // widen the box.
    struct Case {
        const char* what;
        std::vector<Mark> marks;
        std::optional<Box> box;
    } cases[] = {
        {"no mark", {}, std::nullopt},
        {"too faint to count", {{10, 5, 24}}, std::nullopt},
        {"one pixel, 4 to spare each side", {{10, 5, 25}}, Box{6, 1, 9, 9}},
        {"two marks span one box", {{8, 3, 255}, {12, 6, 200}, {2, 2, 10}}, Box{4, 0, 13, 10}},
        {"top-left corner: clamped", {{0, 0, 255}}, Box{0, 0, 5, 5}},
        {"bottom-right corner: clamped", {{19, 9, 255}}, Box{15, 5, 5, 5}},
        {"near an edge: clamped on that side only", {{2, 5, 255}}, Box{0, 1, 7, 9}},
        {"the whole picture", {{0, 0, 255}, {19, 9, 255}}, Box{0, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AlphaPlane alpha(20, 10);
        for (const auto& mark : c.marks)
            alpha.at(mark.x, mark.y) = mark.alpha;
        // The plane is passed read-only, and its padding of 77 must not show up in any box, not
        // even in the "no mark" case.
        EXPECT_EQ(KeyOut::alphaBoundingBox(alpha.constView()), c.box);
    }
}

TEST(LightBackgroundKeyOutTest, OnlyLightPicturesWithMarks)
{
    // 11 white pixels of 20 make a mean of exactly 0.55, which is not light enough; 12 are.
    const auto stripes = [](int whites) {
        Picture picture(20, 1, black);
        for (int x = 0; x < whites; ++x)
            picture.at(x, 0) = white;
        return picture;
    };
    // With 12 white pixels the black part covers columns 12 to 19. Growing it by 4 to the left
    // gives x 8, the right side is already at the edge, and so the width is 12. Light paper
    // without marks gives no box even though its mean is high enough.
    struct Case {
        const char* what;
        Picture picture;
        std::optional<Box> box;
    } cases[] = {
        {"a mean of 0.55", stripes(11), std::nullopt},
        {"above 0.55: the black part", stripes(12), Box{8, 0, 12, 1}},
        {"plain white: no mark", Picture(20, 10, white), std::nullopt},
        {"light grey paper: no mark", Picture(20, 10, grey(200)), std::nullopt},
        {"dark", Picture(20, 10, grey(60)), std::nullopt},
        {"empty", Picture(0, 0, white), std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The alpha plane must have the picture's size. For the empty picture both views are 0 by
        // 0 over empty vectors, and nullopt is expected.
        AlphaPlane alpha(c.picture.width, c.picture.height);
        EXPECT_EQ(KeyOut::run(c.picture.view(), alpha.view()), c.box);
    }
}

}
}
