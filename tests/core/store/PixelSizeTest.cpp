/*
 * Checks the text form of an image size, in which both sides must be positive whole numbers.
 */
#include "core/store/PixelSize.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(PixelSizeTest, KeptAsWidthByHeightAndReadBackOnlyWhole)
{
    EXPECT_EQ(PixelSize::encode(6000, 4000), "6000x4000");
    EXPECT_EQ(PixelSize::encode(0, 4000), std::nullopt);
    EXPECT_EQ(PixelSize::encode(6000, -1), std::nullopt);

    const auto size = PixelSize::decode("6000x4000");
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 6000);
    EXPECT_EQ(size->height, 4000);
    EXPECT_EQ(PixelSize::decode("1x1").value_or(PixelSize{}).width, 1);
    // Signs, spaces, fractions, a third number, an oversized side and the multiplication sign
    // U+00D7 are refused rather than read as far as they go.
    for (const char* text : {"", "6000", "x4000", "6000x", "0x10", "-5x10", "+5x10", "5 x10", "5x10x2", "5.5x10",
                             "99999999999x1", "6000\u00D74000"})
        EXPECT_FALSE(PixelSize::decode(text)) << text;
    EXPECT_DOUBLE_EQ(size->aspect(), 1.5);
}

}
}
