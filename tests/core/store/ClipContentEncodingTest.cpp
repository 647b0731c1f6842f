#include "core/store/ClipContent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace morvel {
namespace {

// A text's stored form is what the JSON library writes for it, byte for byte, however it is made.
TEST(ClipContentEncodingTest, TextIsStoredAsTheJsonLibraryWritesIt)
{
    const std::string every = [] {
        std::string all;
        for (int c = 1; c < 0x80; ++c)
            all += static_cast<char>(c);
        return all;
    }();
    const std::string cases[] = {
        "plain words",
        "",
        std::string("nul \0 inside", 12),
        "quote \" backslash \\ slash / tab \t line\r\n feed \f back \b bell \a esc \x1b del \x7f",
        every,
        "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xF0\x9F\x98\x80 \xE2\x80\xA8",
        "\xFF\xFE not UTF-8 \xC3",  // replaced as the library replaces it
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        const nlohmann::json expected = {{"text", {{"_0", text}}}};
        const std::string encoded = ClipContent::makeText(text).encode();
        EXPECT_EQ(encoded, expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        const auto decoded = ClipContent::decode(encoded);
        ASSERT_TRUE(decoded);
        if (text.find('\xFF') == std::string::npos) {
            EXPECT_EQ(decoded->text(), text);
            // Written in pieces cut anywhere (inside a character too), it is the same bytes.
            EXPECT_EQ(ClipContent::encodedTextSize(text), encoded.size());
            for (const std::size_t pieceBytes : {1, 2, 3, 7, 1000}) {
                std::string pieces;
                EXPECT_TRUE(ClipContent::encodeText(text, pieceBytes, [&pieces](std::string_view piece) {
                    pieces += piece;
                    return true;
                }));
                EXPECT_EQ(pieces, encoded) << pieceBytes;
            }
        }
    }
}

TEST(ClipContentEncodingTest, AWriterThatFailsStopsTheEncoding)
{
    int writes = 0;
    EXPECT_FALSE(ClipContent::encodeText("one two three", 2, [&writes](std::string_view) { return ++writes < 2; }));
    EXPECT_EQ(writes, 2);
}

}
}
