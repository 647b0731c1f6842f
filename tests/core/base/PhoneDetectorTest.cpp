/*
 * Checks where the first phone number in a text lies, in UTF-16 units with the end excluded.
 */
#include "core/base/PhoneDetector.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(PhoneDetectorTest, RangesAreUtf16AndRegionsDecideNationalFormats)
{
    // The region decides how a number without a country code is read, so the same one is found for
    // US and not for GB. Numbers with a plus need no region. Each é is one unit but two UTF-8
    // bytes, so byte offsets would start at 5 instead of 3.
    struct Case {
        const char* text;
        const char* region;
        std::optional<Utf16Range> range;
    } cases[] = {
        {"Call (650) 253-0000 now", "US", Utf16Range{5, 19}},
        {"Call (650) 253-0000 now", "GB", std::nullopt},
        {"\u00e9\u00e9 +44 20 7946 0958", "", Utf16Range{3, 19}},
        {"\U0001F4DE +1 650 253 0000", "ZZ", Utf16Range{3, 18}},
        {"12345", "US", std::nullopt},
        {"no number here", "US", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PhoneDetector::firstMatch(c.text, c.region), c.range);
    }
}

}
}
