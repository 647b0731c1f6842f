/*
 * Picks the formatting locale from three environment values in order of priority and reduces it to
 * language and territory.
 */
#include "core/base/UserLocale.h"

#include <cstdlib>

namespace morvel {

std::string UserLocale::fromEnvironment(std::string_view lcAll, std::string_view lcTime, std::string_view lang)
{
    std::string_view chosen;
    for (const std::string_view value : {lcAll, lcTime, lang}) {
        if (!value.empty()) {
            chosen = value;
            break;
        }
    }
    // "de_DE.UTF-8@euro": the language and territory come before the codeset and modifier.
    chosen = chosen.substr(0, chosen.find_first_of(".@"));
    // Tested after the cut, so "C.UTF-8" counts as "C" too.
    if (chosen.empty() || chosen == "C" || chosen == "POSIX") {
        return "en_US_POSIX";
    }
    return std::string(chosen);
}

std::string UserLocale::current()
{
    const auto read = [](const char* name) {
        const char* value = std::getenv(name);
        // An unset variable reads as empty, so fromEnvironment passes over both alike.
        return std::string_view(value ? value : "");
    };
    return fromEnvironment(read("LC_ALL"), read("LC_TIME"), read("LANG"));
}

}
