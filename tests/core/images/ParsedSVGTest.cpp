#include "core/images/ParsedSVG.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ParsedSVGTest, ViewBoxSizeAndInner)
{
    struct Case {
        std::string text;
        ParsedSVG parsed;
    } cases[] = {
        // The view box as written, commas and all.
        {R"(<svg viewBox="0,0,24,24"><path d="M0 0"/></svg>)", {"0,0,24,24", {24, 24}, R"(<path d="M0 0"/>)"}},
        {R"(<svg width="48px" height="32px"><rect/></svg>)", {"0 0 48.0 32.0", {48, 32}, "<rect/>"}},
        // Three numbers: width and height decide.
        {R"(<svg viewBox="0 0 24" width="20" height="30"></svg>)", {"0 0 20.0 30.0", {20, 30}, ""}},
        // Pieces that are no numbers are dropped.
        {R"(<svg viewBox=" 0 0  64 32 px"></svg>)", {" 0 0  64 32 px", {64, 32}, ""}},
        {R"(<svg viewBox="0 0 inf 24" width="10"></svg>)", {"0 0 10.0 100.0", {10, 100}, ""}},
        {R"(<svg viewBox="0 0 0x10 24 5"></svg>)", {"0 0 0x10 24 5", {24, 5}, ""}},
        // Not a number after filtering: 100.
        {R"(<svg width="1.2.3" height="auto"></svg>)", {"0 0 100.0 100.0", {100, 100}, ""}},
        {R"(<svg width="12.5em" height="7"></svg>)", {"0 0 12.5 7.0", {12.5, 7}, ""}},
        // The first occurrence counts, even inside another attribute's name.
        {R"(<svg stroke-width="2" width="50" height="40"></svg>)", {"0 0 2.0 40.0", {2, 40}, ""}},
        // Only double quotes, and only with a closing one.
        {R"(<svg width='48' height='32'></svg>)", {"0 0 100.0 100.0", {100, 100}, ""}},
        {R"(<svg viewBox="0 0 24 24></svg>)", {"0 0 100.0 100.0", {100, 100}, ""}},
        // Attributes are read up to the first ">" only: a declaration hides the root's.
        {R"(<?xml version="1.0"?><svg viewBox="0 0 24 24"><g/></svg>)",
         {"0 0 100.0 100.0", {100, 100}, R"(<svg viewBox="0 0 24 24"><g/>)"}},
        // The last closing tag ends the inner markup.
        {R"(<svg width="8" height="8"><svg></svg></svg >)", {"0 0 8.0 8.0", {8, 8}, "<svg></svg>"}},
        // Without a closing tag or without any ">": the whole text.
        {R"(<svg width="10" height="10"><rect/>)",
         {"0 0 10.0 10.0", {10, 10}, R"(<svg width="10" height="10"><rect/>)"}},
        {R"(<svg width="10")", {"0 0 10.0 100.0", {10, 100}, R"(<svg width="10")"}},
        {"", {"0 0 100.0 100.0", {100, 100}, ""}},
        // A closing tag that starts before the first ">" ends: taken as missing.
        {"<svg</svg>", {"0 0 100.0 100.0", {100, 100}, "<svg</svg>"}},
        {"</svg>", {"0 0 100.0 100.0", {100, 100}, "</svg>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedSVG parsed = ParsedSVG::parse(c.text);
        EXPECT_EQ(parsed.viewBox, c.parsed.viewBox);
        EXPECT_EQ(parsed.size, c.parsed.size);
        EXPECT_EQ(parsed.inner, c.parsed.inner);
    }
}

TEST(ParsedSVGTest, DecimalNumbersAreWholeAndFinite)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"48", 48},
        {"0.5", 0.5},
        {"-3", -3},
        {"1e2", 100},
        {"1.2.3", std::nullopt},
        {"48px", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"0x1A", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsedSVG::decimal(c.text), c.value);
    }
}

}
}
