#pragma once

#include <string>

namespace morvel {

// Decimal numbers for the user's locale (ICU), UTF-8. Safe from any thread.
struct NumberFormat {
    // An integer in the locale's decimal style with grouping: en_US 1234 -> "1,234",
    // de_DE -> "1.234", fr_FR -> "1\u202F234".
    static std::string grouped(long long value, const std::string& locale);
};

}
