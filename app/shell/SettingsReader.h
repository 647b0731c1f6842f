#pragma once
#include "app/defaults/AppDefaults.h"

#include <QByteArray>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace morvel {

// The settings store's start-up read, one stored setting ("morvel.settings.<name>") at a time.
// A stored value that cannot be read as the setting's type and range (a list where a Boolean
// belongs, a word that is neither yes nor no, a null, a history limit below 1) is unreadable: the
// setting's default stands in for it, truly, and its name is noted so that the user is told and
// nothing acts on it for good. An absent key gives the default quietly.
class SettingsReader {
public:
    using InRange = std::function<bool(double)>;

    explicit SettingsReader(const AppDefaults& defaults) : defaults_(defaults) {}

    // A Boolean, a number (non-zero is true) or a word: true, false, yes, no (any case), a number.
    bool boolean(const char* name, bool fallback);
    // Only a Boolean, or the number 0 or 1.
    bool strictBoolean(const char* name, bool fallback);
    // A number, or a text that is one number; `inRange` says which values the setting takes.
    double number(const char* name, double fallback, const InRange& inRange);
    // As `number`, its whole part (bounded to what a long long holds).
    long long integer(const char* name, long long fallback, const InRange& inRange);
    // A text that `parse` knows.
    template <class E, class Parse>
    E choice(const char* name, Parse parse, E fallback)
    {
        const auto raw = read(name, AppDefaults::Reading::string) ? defaults_.string(key(name)) : std::nullopt;
        const std::optional<E> value = raw ? parse(*raw) : std::nullopt;
        if (raw && !value)
            noteUnreadable(name);
        return value.value_or(fallback);
    }
    // An array of texts; nothing when absent or unreadable.
    std::optional<std::vector<std::string>> strings(const char* name);
    // An object whose every value is a text; nothing when absent or unreadable.
    std::optional<nlohmann::json> dictionary(const char* name);
    // A data value that `decode` turns into the setting's value.
    template <class T, class Decode>
    T decoded(const char* name, Decode decode, T fallback)
    {
        const auto bytes = read(name, AppDefaults::Reading::data) ? defaults_.data(key(name)) : std::nullopt;
        std::optional<T> value = bytes ? decode(*bytes) : std::nullopt;
        if (bytes && !value)
            noteUnreadable(name);
        return value ? std::move(*value) : std::move(fallback);
    }

    // The settings found unreadable, in the order they were read.
    const std::vector<std::string>& unreadable() const { return unreadable_; }

    static std::string key(const char* name) { return std::string("morvel.settings.") + name; }

private:
    // Whether the key holds a value of the reading; an unreadable one is noted.
    bool read(const char* name, AppDefaults::Reading reading);
    void noteUnreadable(const char* name) { unreadable_.emplace_back(name); }

    const AppDefaults& defaults_;
    std::vector<std::string> unreadable_;
};

}
