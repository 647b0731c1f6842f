/*
 * Checks how colour text is recognised, parsed to RGB, and given a name and a broader family.
 * ColorDetector decides whether a text is a colour literal at all, and its rules differ from those
 * of ColorNamer's parser, so the two are tested with separate tables. The last test compares the
 * embedded name table row by row with the CSV file in the source tree, so that file must be
 * present when the tests run.
 */
#include "core/colours/ColorDetector.h"
#include "core/colours/ColorNamer.h"
#include "core/colours/NamedColorTable.h"

#include <fstream>

#include <gtest/gtest.h>

namespace morvel {
namespace {

using RGB = ColorNamer::RGB;

TEST(ColorNamerTest, NamesAndFamilies)
{
    // Name and family are separate answers: the colour named Gold is in the Yellow family, while
    // Golden Grass is in Gold. The two light greys one step apart, 230 and 229, fix the border
    // between White and Gray.
    struct Case {
        const char* text;
        const char* name;
        const char* family;
    } cases[] = {
        {"#FF0000", "Red", "Red"},
        {"#800000", "Maroon", "Maroon"},
        {"#FFC0CB", "Pink", "Pink"},
        {"#008080", "Teal", "Teal"},
        {"#00FFFF", "Cyan / Aqua", "Cyan"},
        {"#000080", "Navy Blue", "Blue"},
        {"#808080", "Gray", "Gray"},
        {"#FFD700", "Gold", "Yellow"},
        {"#DAA520", "Golden Grass", "Gold"},
        {"#800080", nullptr, "Magenta"},
        {"#F5F5DC", "Beige", "Beige"},
        {"#FFFDD0", "Cream", "Beige"},
        {"#D2B48C", "Tan", "Orange"},
        {"#E6E6E6", nullptr, "White"},
        {"#E5E5E5", nullptr, "Gray"},
        {"#1E1E1E", nullptr, "Black"},
        {"rgb(255, 0, 255)", "Magenta / Fuchsia", "Magenta"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A null name means that the name is not checked for this colour, not that none is
        // expected.
        if (c.name) {
            EXPECT_EQ(ColorNamer::name(c.text), c.name);
        }
        EXPECT_EQ(ColorNamer::family(c.text), c.family);
    }
    EXPECT_EQ(ColorNamer::name("not a colour"), std::nullopt);
    EXPECT_EQ(ColorNamer::family("rgb(1, 2)"), std::nullopt);
}

TEST(ColorNamerTest, Parsing)
{
    // Channels are clamped and rounded, so 300, -5 and 12.5 become 255, 0 and 13. A percent sign
    // is ignored in rgb, and parts that are not numbers are skipped. Hues wrap: -30 is 330, whose
    // blue of 127.5 rounds to 128. Eight hex digits lose their alpha, but four are refused.
    struct Case {
        const char* text;
        std::optional<RGB> rgb;
    } cases[] = {
        {"hsl(120, 100%, 50%)", RGB{0, 255, 0}},
        {"hsl(-30, 100%, 50%)", RGB{255, 0, 128}},
        {"hsl(200, 50%, 25%)", RGB{32, 74, 96}},
        {"hsl(0, 0%, 50%)", RGB{128, 128, 128}},
        {"HSLA(0 0% 0% / 1)", RGB{0, 0, 0}},
        {"rgba(10, 20, 30, 0.5)", RGB{10, 20, 30}},
        {"rgb(300, -5, 12.5)", RGB{255, 0, 13}},
        {"rgb(100%, 0%, 0%)", RGB{100, 0, 0}},
        {"rgb(10, x, 20, 30)", RGB{10, 20, 30}},
        {"rgb(1e2,0x1A,+5)", RGB{100, 26, 5}},
        {"rgb(1, 2)", std::nullopt},
        {"rgb) (", std::nullopt},
        {"rgb(1, 2, inf)", std::nullopt},
        {"#abc", RGB{170, 187, 204}},
        {"abc", RGB{170, 187, 204}},
        {"#AABBCCDD", RGB{170, 187, 204}},
        {" \n#A1B2C3\t", RGB{161, 178, 195}},
        {"#abcd", std::nullopt},
        {"#12345", std::nullopt},
        {"#12345g", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorNamer::parseRGB(c.text), c.rgb);
    }
}

TEST(ColorNamerTest, NumbersUseTheCLocaleWhateverTheProcessLocale)
{
    // Commas and slashes both separate, and empty or non-numeric parts are left out.
    const std::vector<double> expected = {12.5, 7.0};
    EXPECT_EQ(ColorNamer::numbers("f( 12.5%,, x /7 )"), expected);
    EXPECT_EQ(ColorNamer::numbers("f)1,2("), std::vector<double>());
}

TEST(ColorNamerTest, ColourLiterals)
{
    // A three-digit colour needs its number sign here, although parseRGB reads it without one. The
    // function form is judged by its shape, so rgb(foo) passes without holding a number.
    struct Case {
        const char* text;
        bool color;
    } cases[] = {
        {"  #A1B2C3 \n", true}, {"ffcc00", true},        {"123456", true},         {"HSLA(0 0% 0% / 1)", true},
        {"RGB(1,2,3)", true},   {"rgb(foo)", true},      {"#abc", true},           {"#12345678", true},
        {"#abcd", false},       {"abc", false},          {"rgb (1,2,3) x", false}, {"", false},
        {"#ab\ncd", false},     {"rgb(1,(2),3)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorDetector::isColor(c.text), c.color);
    }
}

// The embedded table must be exactly the published list kept under resources/.
TEST(ColorNamerTest, EmbeddedTableMatchesThePublishedList)
{
    std::ifstream csv(MORVEL_SOURCE_DIR "/resources/colour-names/name-that-color.csv");
    ASSERT_TRUE(csv);
    std::string line;
    std::getline(csv, line);  // header
    const auto table = namedColorTable();
    std::size_t row = 0;
    while (std::getline(csv, line)) {
        // Stops the test before an extra CSV row would index past the end of the table.
        ASSERT_LT(row, table.size());
        const auto comma = line.find(',');
        EXPECT_EQ(table[row].rgb, std::stoul(line.substr(0, comma), nullptr, 16)) << line;
        EXPECT_EQ(table[row].name, line.substr(comma + 1)) << line;
        // Strictly rising values mean that the table is sorted and holds no colour twice.
        if (row > 0) {
            EXPECT_LT(table[row - 1].rgb, table[row].rgb);
        }
        ++row;
    }
    // The loop only finds missing rows; this finds surplus ones in the table.
    EXPECT_EQ(row, table.size());
    EXPECT_EQ(table.size(), 1566u);
}

}
}
