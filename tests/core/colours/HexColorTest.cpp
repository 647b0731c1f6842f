/*
 * Checks that HexColor::parse strips number signs from both ends and then accepts exactly three or
 * six hex digits, giving nullopt for the rest.
 */
#include "core/colours/HexColor.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(HexColorTest, ReadsThreeOrSixDigitsAfterStrippingNumberSigns)
{
    // Three digits are each doubled, so 0af becomes 00, AA, FF. White space and inner number signs
    // are not removed. The non-ASCII literal is split because its hex escape would otherwise
    // swallow the following f.
    struct Case {
        const char* text;
        std::optional<HexColor> colour;
    } cases[] = {
        {"#FFF", HexColor{255, 255, 255}},
        {"FFF", HexColor{255, 255, 255}},
        {"##fff##", HexColor{255, 255, 255}},
        {"fff#", HexColor{255, 255, 255}},
        {"#000000", HexColor{0, 0, 0}},
        {"#FF8000", HexColor{255, 128, 0}},
        {"#ff8000", HexColor{255, 128, 0}},
        {"#0af", HexColor{0, 0xAA, 0xFF}},
        {"#FFFFFF80", std::nullopt},  // alpha is never read
        {"#abcd", std::nullopt},
        {"#abcde", std::nullopt},
        {"#gg0000", std::nullopt},
        {"# fff", std::nullopt},
        {"#fff\n", std::nullopt},
        {"", std::nullopt},
        {"###", std::nullopt},
        {"rgb(255, 0, 0)", std::nullopt},
        {"red", std::nullopt},
        {"#f\xC3\xA9"
         "f",
         std::nullopt},  // a non-ASCII letter among three characters
        {"#ab#cd", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HexColor::parse(c.text), c.colour);
    }
}

}
}
