/*
 * A mat is four numbers, red, green, blue and grid intensity, from which the luminance, the light
 * or dark choice, the grid line colour and the overlay opacity are derived. Further tests cover
 * conversion to and from HSB, hex and JSON. Hex carries only the colour and clamps it, while JSON
 * keeps all four values as they are, even outside 0 to 1. Text that cannot be read gives no mat
 * instead of a partly filled one.
 */
#include "core/cards/CuttingBoardMat.h"

#include <gtest/gtest.h>

#include <limits>

namespace morvel {
namespace {

void expectNear(const std::array<double, 3>& actual, const std::array<double, 3>& expected, double tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

TEST(CuttingBoardMatTest, DerivedValues)
{
    // The overlay is at least the minimum asked for, but capped: black turns 0.5 into 0.5 and 0.99
    // into 0.92. Light mats have a floor of their own, so white gives 0.82 even for 0.1. Pure blue
    // shows the WCAG weight, 0.0722, and so counts as dark.
    struct Case {
        const char* name;
        CuttingBoardMat mat;
        double luminance;
        bool light;
        std::array<double, 3> grid;
        double minimum;
        double overlay;
    } cases[] = {
        {"standard", CuttingBoardMat::standard, 0.0474, false, {0.237, 0.661, 0.582}, 0.38, 0.38},
        {"white: grey hue is red", {1, 1, 1, 0}, 1, true, {0.65, 0.6175, 0.6175}, 0.82, 0.82},
        {"white, low minimum", {1, 1, 1, 0}, 1, true, {0.65, 0.6175, 0.6175}, 0.1, 0.82},
        {"black", {0, 0, 0, 0}, 0, false, {0.39, 0.39, 0.39}, 0.5, 0.5},
        {"black, minimum above the cap", {0, 0, 0, 0}, 0, false, {0.39, 0.39, 0.39}, 0.99, 0.92},
        {"pale", {0.9, 0.85, 0.7, 0}, 0.695, true, {0.55, 0.5095, 0.3881}, 0.3, 0.741},
        {"pure blue", {0, 0, 1, 0}, 0.0722, false, {0.1, 0.1, 1.0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.mat.luminance(), c.luminance, 0.0005);
        EXPECT_EQ(c.mat.isLight(), c.light);
        expectNear(c.mat.gridLine(), c.grid, 0.001);
        EXPECT_NEAR(c.mat.overlayOpacity(c.minimum), c.overlay, 0.0005);
    }
}

TEST(CuttingBoardMatTest, LuminanceThresholdIsStrict)
{
    // The WCAG curve at the linear segment's end: 0.03928 / 12.92 for every channel.
    const CuttingBoardMat dim{0.03928, 0.03928, 0.03928, 0};
    // The channel weights add up to 1, so a grey's luminance is just the linear value of one
    // channel.
    EXPECT_NEAR(dim.luminance(), 0.03928 / 12.92, 1e-12);
    // A grey with luminance just above 0.4 is light, one just below is dark.
    EXPECT_TRUE((CuttingBoardMat{0.666, 0.666, 0.666, 0}.isLight()));
    // 0.665 comes to about 0.3997 and 0.666 to about 0.401, on either side of the threshold.
    EXPECT_FALSE((CuttingBoardMat{0.665, 0.665, 0.665, 0}.isLight()));
}

TEST(CuttingBoardMatTest, HsbRoundTrip)
{
    // Green, red, blue and green again are the largest channels here, so the hue is worked out
    // from each of the three.
    const std::array<double, 3> colours[] = {{0.078, 0.271, 0.235}, {0.9, 0.2, 0.5}, {0.3, 0.3, 0.8}, {0.5, 0.9, 0.1}};
    for (const auto& [r, g, b] : colours) {
        const auto [h, s, v] = CuttingBoardMat::hsb(r, g, b);
        expectNear(CuttingBoardMat::rgb(h, s, v), {r, g, b}, 1e-12);
    }
    // Red the largest with green below blue: the remainder is negative and the hue wraps.
    EXPECT_NEAR(CuttingBoardMat::hsb(1, 0, 0.5)[0], 1 - 0.5 / 6, 1e-12);
}

TEST(CuttingBoardMatTest, Hex)
{
    EXPECT_EQ(CuttingBoardMat::standard.hex(), "#14453C");
    // Channels are clamped first, giving 00 and FF; 0.5 * 255 = 127.5 rounds up to 128, which is
    // 80.
    EXPECT_EQ((CuttingBoardMat{-0.2, 1.5, 0.5, 0}.hex()), "#00FF80");

    // Only the grid intensity should survive withHex, so it is set to a value the result can be
    // checked for.
    const CuttingBoardMat mat{0, 0, 0, 0.6};
    const CuttingBoardMat a1b2c3{0xA1 / 255.0, 0xB2 / 255.0, 0xC3 / 255.0, 0.6};
    for (const char* text : {"#a1b2c3", "A1B2C3", " \t#A1B2C3\t ", "#A1b2C3"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(mat.withHex(text), a1b2c3);
    }
    // Spaces and tabs around the text are trimmed but a line feed is not. The last text has six
    // characters, yet the final one is no hex digit.
    for (const char* text : {"#abc", "#a1b2c3d4", "#a1b2c3\n", "#a1b2cg", "##a1b2c3", "", "#", "a1b2c\xC3\xA9"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(mat.withHex(text), std::nullopt);
    }
}

TEST(CuttingBoardMatTest, Equality)
{
    EXPECT_TRUE(CuttingBoardMat::standard.isStandard());
    CuttingBoardMat grid = CuttingBoardMat::standard;
    grid.gridIntensity = 0.36;
    EXPECT_FALSE(grid.isStandard());
    CuttingBoardMat red = CuttingBoardMat::standard;
    // 0.079 still rounds to the same hex colour as 0.078, so equality looks at the stored numbers.
    red.red = 0.079;
    EXPECT_FALSE(red.isStandard());
}

TEST(CuttingBoardMatTest, Json)
{
    // Keys are written in this fixed order, not sorted; reading accepts any order and ignores
    // unknown keys.
    EXPECT_EQ(CuttingBoardMat::standard.toJson(), R"({"red":0.078,"green":0.271,"blue":0.235,"gridIntensity":0.35})");
    const CuttingBoardMat odd{-0.5, 1.25, 0.1, 2};
    EXPECT_EQ(CuttingBoardMat::fromJson(*odd.toJson()), odd);  // values outside 0...1 are kept

    EXPECT_EQ(CuttingBoardMat::fromJson(R"({"gridIntensity":0.35,"blue":0.235,"x":"y","green":0.271,"red":0.078})"),
              CuttingBoardMat::standard);
    // Whole numbers are accepted for the fractional fields.
    EXPECT_EQ(CuttingBoardMat::fromJson(R"({"red":1,"green":1,"blue":1,"gridIntensity":0})"),
              (CuttingBoardMat{1, 1, 1, 0}));
    // All four keys are required, spelled exactly and holding numbers; there is no fallback to the
    // standard values.
    for (const char* text : {R"({"red":0.078,"green":0.271,"blue":0.235})",
                             R"({"red":0.078,"green":0.271,"blue":"0.235","gridIntensity":0.35})",
                             R"({"Red":0.078,"green":0.271,"blue":0.235,"gridIntensity":0.35})",
                             R"({"red":null,"green":0.271,"blue":0.235,"gridIntensity":0.35})", "[]", "not json"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CuttingBoardMat::fromJson(text), std::nullopt);
    }
    // JSON cannot express NaN, so toJson returns nothing rather than text that could not be read
    // back.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ((CuttingBoardMat{nan, 0, 0, 0}.toJson()), std::nullopt);
}

}
}
