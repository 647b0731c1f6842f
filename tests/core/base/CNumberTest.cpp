/*
 * Checks that numbers are parsed and formatted with a decimal point whatever locale the process
 * has set. The fixture switches the locale before each test and restores it afterwards, and the
 * tests compare against exact values and texts.
 */
#include "core/base/CNumber.h"

#include <clocale>
#include <cmath>
#include <utility>

#include <gtest/gtest.h>

namespace morvel {
namespace {

// Runs with a comma-decimal locale when one is installed, so a locale leak would show.
class CNumberTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string because a later setlocale call may overwrite the text behind the
        // returned pointer.
        saved_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            // A name that isn't installed returns null and leaves the locale as it was, so with
            // none of them the tests still run.
            if (std::setlocale(LC_ALL, name) != nullptr) {
                break;
            }
        }
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(CNumberTest, WholeTextParsing)
{
    // The whole text must be a finite number: 0x1A gives 16 + 10 = 26, but 1e999 is refused rather
    // than becoming infinity.
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12.5", 12.5},         {"+5", 5.0},
        {"-0.25", -0.25},       {"0x1A", 26.0},
        {"1e3", 1000.0},        {".5", 0.5},
        {"12,5", std::nullopt}, {" 12", std::nullopt},
        {"12 ", std::nullopt},  {"", std::nullopt},
        {"abc", std::nullopt},  {"inf", std::nullopt},
        {"nan", std::nullopt},  {"1e999", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CNumber::parseWhole(c.text), c.value);
    }
}

TEST_F(CNumberTest, PrefixParsing)
{
    const auto prefix = CNumber::strtod("  3.5px");
    EXPECT_EQ(prefix.value, 3.5);
    // Skipped spaces count as consumed: two, plus three for "3.5". Zero means no number was found.
    EXPECT_EQ(prefix.consumed, 5u);
    EXPECT_EQ(CNumber::strtod("px").consumed, 0u);
}

TEST_F(CNumberTest, FixedFormatting)
{
    EXPECT_EQ(CNumber::fixed(2.3, 1), "2.3");
    EXPECT_EQ(CNumber::fixed(2.25, 1), "2.2");  // 2.25 is exact: ties go to even as to_chars does
    EXPECT_EQ(CNumber::fixed(-0.05, 3), "-0.050");
    EXPECT_EQ(CNumber::fixed(1234567.0, 0), "1234567");
}

TEST_F(CNumberTest, SignificantDigits)
{
    // printf's "%.2g": where Qt's formatting gives 1.3 for 1.25.
    const std::pair<double, const char*> cases[] = {{1.0, "1"},    {0.75, "0.75"}, {1.25, "1.2"},
                                                    {1.75, "1.8"}, {2.5, "2.5"},   {3.0, "3"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CNumber::significant(value, 2), text) << value;
}

}
}
