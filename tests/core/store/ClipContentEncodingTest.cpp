/*
 * Pins down the byte forms that ClipContent::encode() writes and decode() accepts. The first byte
 * tells the form: 0x01 before plain text, 0x02 before a length and a deflate stream, an opening
 * brace for JSON. The tests take sound texts through a round trip, then damage compact forms on
 * purpose, then read JSON with nlohmann::json as the reference.
 */
#include "core/store/ClipContent.h"

#include "core/base/Deflate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace morvel {
namespace {

// A text is stored as it is or deflated, whichever is shorter, and reads back byte for byte; one
// that is not valid UTF-8 is stored as JSON with its faults replaced, as the JSON library does.
TEST(ClipContentEncodingTest, TextsReadBackFromTheirCompactForm)
{
    // Holds each character from 0x01 to 0x7F once, so a control character that the plain form
    // altered would show. NUL has its own case below, built with an explicit length because the
    // literal would otherwise end there.
    const std::string every = [] {
        std::string all;
        for (int c = 1; c < 0x80; ++c)
            all += static_cast<char>(c);
        return all;
    }();
    std::string sentences;
    while (sentences.size() < 100000)
        sentences += "Dear customer, the invoice 2024-" + std::to_string(sentences.size()) + " is attached.\n";
    struct Case {
        std::string text;
        char form;  // the first byte
    } cases[] = {
        {"plain words", '\x01'},
        {"", '\x01'},
        {std::string("nul \0 inside", 12), '\x01'},
        {"quote \" backslash \\ slash / tab \t line\r\n feed \f back \b bell \a esc \x1b del \x7f", '\x01'},
        {every, '\x01'},
        {"caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D \xF0\x9F\x98\x80 \xE2\x80\xA8", '\x01'},
        {sentences.substr(0, 255), '\x01'},  // the longest kept as it is
        {sentences.substr(0, 256), '\x02'},
        {sentences.substr(0, 438), '\x02'},
        {sentences, '\x02'},
        {"\xFF\xFE not UTF-8 \xC3", '{'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text.substr(0, 60)));
        const std::string encoded = ClipContent::makeText(c.text).encode();
        ASSERT_FALSE(encoded.empty());
        EXPECT_EQ(encoded.front(), c.form);
        const auto decoded = ClipContent::decode(encoded);
        ASSERT_TRUE(decoded);
        ASSERT_TRUE(decoded->isText());
        // The bad bytes were replaced on writing, so the original text cannot come back; this case
        // compares the JSON and skips the round-trip checks below.
        if (c.form == '{') {
            const nlohmann::json expected = {{"text", {{"_0", c.text}}}};
            EXPECT_EQ(encoded, expected.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            continue;
        }
        EXPECT_EQ(decoded->text(), c.text);
        // The form byte is the whole allowance: a text of 255 bytes may take 256.
        EXPECT_LE(encoded.size(), c.text.size() + 1);
        if (c.form == '\x02') {
            EXPECT_LT(encoded.size(), c.text.size() / 2);
        }
    }
}

// A damaged compact form reads as nothing (the record is kept, not shown), never as another text.
TEST(ClipContentEncodingTest, ADamagedCompactFormIsNoText)
{
    std::string text;
    while (text.size() < 300)
        text += "a text long enough to be deflated, ";
    const std::string stream = Deflate::compress(text).value();
    // Builds a compact form by hand: 0x02, the length in groups of seven bits, lowest first, with
    // the high bit set on all but the last, then the bytes. The 315 bytes of text give 0xBB 0x02,
    // as 315 is 2 * 128 + 59.
    const auto deflated = [&stream](std::size_t size, std::string_view bytes) {
        std::string form = "\x02";
        for (; size >= 0x80; size >>= 7)
            form += static_cast<char>((size & 0x7F) | 0x80);
        return form + static_cast<char>(size) + std::string(bytes);
    };
    // Shows that the helper agrees with the encoder; otherwise the forms below might be refused
    // for a mistake in the helper rather than for their damage.
    ASSERT_EQ(ClipContent::makeText(text).encode(), deflated(text.size(), stream));
    // Inflates to exactly the stated length but ends in a lone lead byte, so it has to be refused
    // for its UTF-8.
    const std::string illFormed = text + "\xC3";
    const std::string forms[] = {
        deflated(text.size(), std::string_view(stream).substr(0, stream.size() - 3)),
        deflated(text.size(), stream + "x"),
        deflated(text.size() + 1, stream),
        deflated(text.size() - 1, stream),
        deflated(std::size_t{1} << 50, stream),
        std::string("\x02"),
        std::string("\x02\x80"),
        std::string(11, '\xFF').replace(0, 1, "\x02"),  // a length past 64 bits
        std::string("\x01\xFF\xFE not UTF-8"),
        deflated(illFormed.size(), Deflate::compress(illFormed).value()),
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(::testing::PrintToString(form.substr(0, 12)));
        EXPECT_FALSE(ClipContent::decode(form));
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
        // Extra members inside "text" are tolerated, but a second member beside it is not, so the
        // form that also has an "image" expects no value.
        if (!parsed.is_discarded() && parsed.is_object() && parsed.size() == 1 && parsed.contains("text")
            && parsed["text"].is_object() && parsed["text"].contains("_0") && parsed["text"]["_0"].is_string())
            expected = parsed["text"]["_0"].get<std::string>();
        const auto decoded = ClipContent::decode(form);
        // Has to stop the test on a mismatch, since decoded is dereferenced below whenever a value
        // is expected.
        ASSERT_EQ(decoded.has_value(), expected.has_value());
        if (expected) {
            EXPECT_EQ(decoded->text(), *expected);
        }
    }
}

}
}
