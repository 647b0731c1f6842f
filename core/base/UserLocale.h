#pragma once

#include <string>
#include <string_view>

namespace morvel {

// The locale for formatting, chosen as the C library does for LC_TIME: LC_ALL, then LC_TIME,
// then LANG, the first one set and not empty. "C" and "POSIX" (or nothing at all) give
// "en_US_POSIX". The codeset and modifier are dropped: "de_DE.UTF-8@euro" gives "de_DE".
struct UserLocale {
    static std::string fromEnvironment(std::string_view lcAll, std::string_view lcTime, std::string_view lang);

    // The application's one reader of the process environment for the above.
    static std::string current();
};

}
