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

// Stored forms other writers made (or damaged ones) read as the JSON library reads them.
TEST(ClipContentEncodingTest, AnyFormReadsAsTheJsonLibraryReadsIt)
{
    const std::string forms[] = {
        R"({"text":{"_0":"caf\u00e9 \ud83d\ude00 \u0041"}})",
        R"({"text":{"_0":"a\/b \"q\" \\ \n\t\r\b\f \u001f \u007F"}})",
        R"({ "text" : { "_0" : "spaced" } })",
        R"({"text":{"_0":"other member","x":1}})",
        R"({"text":{"_0":"a"},"image":{"filename":"b"}})",
        "{\"text\":{\"_0\":\"raw \x01 control\"}}",
        R"({"text":{"_0":"lone \ud800 surrogate"}})",
        "{\"text\":{\"_0\":\"bad \xC3 utf8\"}}",
        R"({"text":{"_0":"ends in \"}})",
        R"({"text":{"_0":"bad \x escape"}})",
        R"({"text":{"_0":"short \u00e"}})",
        R"({"text":{"_0":""}})",
        R"({"text":{"_0":"unclosed})",
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form);
        std::optional<std::string> expected;
        const nlohmann::json parsed = nlohmann::json::parse(form, nullptr, false);
        if (!parsed.is_discarded() && parsed.is_object() && parsed.size() == 1 && parsed.contains("text")
            && parsed["text"].is_object() && parsed["text"].contains("_0") && parsed["text"]["_0"].is_string())
            expected = parsed["text"]["_0"].get<std::string>();
        const auto decoded = ClipContent::decode(form);
        ASSERT_EQ(decoded.has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(decoded->text(), *expected);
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
