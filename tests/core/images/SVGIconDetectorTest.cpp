/*
 * Decides whether an SVG is an icon from its size in bytes and the dimensions in its markup, and
 * checks the lenient number parsing behind those dimensions.
 */
#include "core/images/SVGIconDetector.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(SVGIconDetectorTest, IconRule)
{
    // The larger side may be up to 512, and the shape must be near square: 100 by 75 passes, 100
    // by 70 does not. A usable view box wins over width and height; one with a zero side or three
    // numbers falls back to them.
    struct Case {
        std::string svg;
        bool icon;
    } cases[] = {
        {R"(<svg viewBox="0 0 24 24"></svg>)", true},
        {R"(<svg width="1000" viewBox="0 0 24 24">)", true},
        {R"(<svg viewBox="0 0 600 600">)", false},
        {R"(<svg viewBox="0 0 100 70">)", false},
        {R"(<svg viewBox="0 0 100 75">)", true},
        {R"(<svg viewBox='0,0,512,512'>)", true},
        {R"(<svg viewBox="0 0 513 400">)", false},
        {R"(<svg width="32px" height="32px">)", true},
        {R"(<svg width="32px">)", false},
        {R"(<svg viewBox="0 0 0 24" width="20" height="20">)", true},
        {R"(<svg viewBox="0 0 24" width="20" height="30">)", false},
        {R"(<svg stroke-width="2" height="16" width="16">)", false},  // "width" found in stroke-width
        {R"(<svg width="-16" height="16">)", true},
        {R"(<?xml version="1.0"?><svg width="16" height="16"><rect width="900" height="10"/></svg>)", true},
        {R"(<rect width="16" height="16"/>)", true},
        {R"(<svg width="16" height="16)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg);
        EXPECT_EQ(SVGIconDetector::isIcon(c.svg), c.icon);
    }
}

TEST(SVGIconDetectorTest, SizeLimitIsInBytes)
{
    const std::string head = R"(<svg viewBox="0 0 24 24">)";
    // Spaces pad the text to exactly maxBytes, which still passes; one byte more fails.
    const std::string atLimit = head + std::string(SVGIconDetector::maxBytes - head.size(), ' ');
    EXPECT_TRUE(SVGIconDetector::isIcon(atLimit));
    EXPECT_FALSE(SVGIconDetector::isIcon(atLimit + " "));
}

TEST(SVGIconDetectorTest, Numbers)
{
    // Units and signs are dropped, which is why a width of -16 counts as 16 in the table above.
    EXPECT_EQ(SVGIconDetector::number("24px"), 24.0);
    EXPECT_EQ(SVGIconDetector::number("50%"), 50.0);
    EXPECT_EQ(SVGIconDetector::number("-5"), 5.0);
    EXPECT_EQ(SVGIconDetector::number("1.2.3"), std::nullopt);
    EXPECT_EQ(SVGIconDetector::number("auto"), std::nullopt);
    EXPECT_EQ(SVGIconDetector::number(std::nullopt), std::nullopt);
}

}
}
