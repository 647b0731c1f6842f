/*
 * Checks the exact text produced for JSON values, in a compact form and in an indented manifest
 * style. Keys come out sorted and slashes escaped in both, so tests can compare whole strings. A
 * value holding a number that is not finite gives no text at all.
 */
#include "core/base/JsonWriter.h"

#include <cmath>

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(JsonWriterTest, CompactFormSortsKeysAndEscapesSlashes)
{
    const nlohmann::json error = {{"id", "a/1"}, {"error", "failed"}};
    const auto text = JsonWriter::write(error);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"error":"failed","id":"a\/1"})");
    // The escaped slash counts: without its backslash the text would have 29 bytes.
    EXPECT_EQ(text->size(), 30u);

    const nlohmann::json mixed = {
        {"b", {1, 2.5, true, nullptr}}, {"B", -3}, {"a", nlohmann::json::object()}, {"e", nlohmann::json::array()}};
    // Keys sort by byte value, which puts capital B before small a.
    EXPECT_EQ(JsonWriter::write(mixed), R"({"B":-3,"a":{},"b":[1,2.5,true,null],"e":[]})");
}

TEST(JsonWriterTest, StringEscapes)
{
    struct Case {
        std::string value;
        std::string written;
    } cases[] = {
        {"q\"b\\s/", R"("q\"b\\s\/")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f caf\xC3\xA9 \xF0\x9F\x98\x80", "\"\x7f caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"bad \xC3 \xED\xA0\x80 end", "\"bad \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD end\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(JsonWriter::write(nlohmann::json(c.value)), c.written);
    }
}

TEST(JsonWriterTest, NonFiniteNumbersMakeTheValueUnwritable)
{
    EXPECT_EQ(JsonWriter::write(nlohmann::json{{"a", {1, std::nan("")}}}), std::nullopt);
    EXPECT_EQ(JsonWriter::write(nlohmann::json(-HUGE_VAL)), std::nullopt);
    // The shortest digits that read back as the same double are enough.
    EXPECT_EQ(JsonWriter::write(nlohmann::json(0.1)), "0.1");
}

TEST(JsonWriterTest, ManifestStyleIndentsWithSpacedColons)
{
    // Braces around two plain strings make an array, while a list of pairs that each begin with a
    // string makes an object. That is why the origins become a list.
    const nlohmann::json manifest = {
        {"type", "stdio"},
        {"name", "n"},
        {"allowed_origins", {"chrome-extension://x/", "chrome-extension://y/"}},
        {"empty", nlohmann::json::array()},
    };
    const std::string expected = "{\n"
                                 "  \"allowed_origins\" : [\n"
                                 "    \"chrome-extension:\\/\\/x\\/\",\n"
                                 "    \"chrome-extension:\\/\\/y\\/\"\n"
                                 "  ],\n"
                                 "  \"empty\" : [],\n"
                                 "  \"name\" : \"n\",\n"
                                 "  \"type\" : \"stdio\"\n"
                                 "}";
    // Empty arrays stay on one line, colons have a space on both sides, and no newline follows the
    // last brace.
    EXPECT_EQ(JsonWriter::write(manifest, JsonWriter::Style::manifest()), expected);
}

}
}
