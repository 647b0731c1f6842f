/*
 * Passes each typed getter through read(), which tells a bad value, noted there, from an absent
 * one, and lets the getter convert only what is present and readable. A getter itself notes a
 * value that converts but falls outside its range, so one call notes a name at most once.
 */
#include "app/shell/SettingsReader.h"

#include <cmath>

namespace morvel {

bool SettingsReader::read(const char* name, AppDefaults::Reading reading)
{
    if (!defaults_.readable(key(name), reading)) {
        noteUnreadable(name);
        return false;
    }
    return defaults_.contains(key(name));
}

bool SettingsReader::boolean(const char* name, bool fallback)
{
    return read(name, AppDefaults::Reading::boolean) ? defaults_.boolValue(key(name)) : fallback;
}

bool SettingsReader::strictBoolean(const char* name, bool fallback)
{
    return read(name, AppDefaults::Reading::strictBoolean) ? defaults_.strictBool(key(name)).value_or(fallback)
                                                           : fallback;
}

double SettingsReader::number(const char* name, double fallback, const InRange& inRange)
{
    if (!read(name, AppDefaults::Reading::number))
        return fallback;
    const double value = defaults_.doubleValue(key(name));
    // Finiteness is tested apart from the range because a predicate that takes any number would
    // let infinity or NaN through.
    if (std::isfinite(value) && inRange(value))
        return value;
    noteUnreadable(name);
    return fallback;
}

long long SettingsReader::integer(const char* name, long long fallback, const InRange& inRange)
{
    if (!read(name, AppDefaults::Reading::number))
        return fallback;
    const long long value = defaults_.integer(key(name));
    // The range is judged on the whole part: a stored 0.5 becomes 0 and fails a minimum of 1.
    if (inRange(static_cast<double>(value)))
        return value;
    noteUnreadable(name);
    return fallback;
}

std::optional<std::vector<std::string>> SettingsReader::strings(const char* name)
{
    return read(name, AppDefaults::Reading::stringList) ? defaults_.stringList(key(name)) : std::nullopt;
}

std::optional<nlohmann::json> SettingsReader::dictionary(const char* name)
{
    return read(name, AppDefaults::Reading::stringDictionary) ? defaults_.object(key(name)) : std::nullopt;
}

}
