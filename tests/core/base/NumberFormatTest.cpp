/*
 * Checks that digit grouping follows the locale: its separator, its group sizes (Indian English
 * groups by two after the first three digits) and, for the POSIX locale, no grouping at all.
 */
#include "core/base/NumberFormat.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(NumberFormatTest, GroupsByLocale)
{
    struct Case {
        long long value;
        const char* locale;
        const char* expected;
    } cases[] = {
        {40, "en_US", "40"},           {1234, "en_US", "1,234"},      {-1234567, "en_US", "-1,234,567"},
        {1234, "de_DE", "1.234"},      {1234, "fr_FR", "1\u202F234"}, {1234567, "en_IN", "12,34,567"},
        {1234, "en_US_POSIX", "1234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberFormat::grouped(c.value, c.locale), c.expected) << c.locale << " " << c.value;
    }
}

}
}
