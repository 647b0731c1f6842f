/*
 * A locale identifier is picked from three strings: the first non-empty one, in the order lcAll,
 * lcTime, lang, decides alone, so "C" in lcAll gives en_US_POSIX whatever stands behind it. An
 * encoding or modifier after "." or "@" is dropped.
 */
#include "core/base/UserLocale.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(UserLocaleTest, FirstSetVariableWins)
{
    struct Case {
        const char* lcAll;
        const char* lcTime;
        const char* lang;
        const char* expected;
    } cases[] = {
        {"", "", "", "en_US_POSIX"},
        {"", "", "de_DE.UTF-8", "de_DE"},
        {"", "en_GB.UTF-8", "de_DE.UTF-8", "en_GB"},
        {"fr_FR", "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR"},
        {"C", "en_GB.UTF-8", "de_DE.UTF-8", "en_US_POSIX"},
        {"", "POSIX", "de_DE", "en_US_POSIX"},
        {"", "", "C.UTF-8", "en_US_POSIX"},
        {"", "", "de_DE.UTF-8@euro", "de_DE"},
        {"", "", "ca_ES@valencia", "ca_ES"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserLocale::fromEnvironment(c.lcAll, c.lcTime, c.lang), c.expected)
            << c.lcAll << "|" << c.lcTime << "|" << c.lang;
    }
}

}
}
