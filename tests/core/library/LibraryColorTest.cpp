/*
 * Checks how hex text becomes a colour, and which texts give none, in one table of independent
 * cases.
 */
#include <gtest/gtest.h>

#include "core/library/LibraryColor.h"

namespace morvel {
namespace {

TEST(LibraryColorTest, FromHex)
{
    using RGB = LibraryColor::RGB;
    // Number signs are stripped from both ends, then three or six characters must remain. A
    // leading sign counts as one of the six, so "+abcde" reads as 0x0ABCDE, while a negative value
    // is refused.
    struct Case {
        const char* text;
        std::optional<RGB> colour;
    } cases[] = {
        {"#FFF", RGB{255, 255, 255}},
        {"fff", RGB{255, 255, 255}},
        {"##00ff00#", RGB{0, 255, 0}},
        {"#ABC", RGB{0xAA, 0xBB, 0xCC}},
        {"#AABBCC", RGB{0xAA, 0xBB, 0xCC}},
        {"#3366fF", RGB{0x33, 0x66, 0xFF}},
        {"+abcde", RGB{0x0A, 0xBC, 0xDE}},
        {"-00000", RGB{0, 0, 0}},
        {"-00001", std::nullopt},
        {"#abcd", std::nullopt},
        {"#12345678", std::nullopt},
        {"#ggg", std::nullopt},
        {" #fff", std::nullopt},
        {"#fff ", std::nullopt},
        {"0x1234", std::nullopt},
        {"+ab", std::nullopt},
        {"", std::nullopt},
        {"###", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LibraryColor::fromHex(c.text), c.colour);
    }
}

}
}
