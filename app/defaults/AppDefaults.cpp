/*
 * Keeps the settings as one JSON object in memory, converts stored values to the type a caller
 * asks for, and saves changes in batches. The typed readers go through find(), which copies a
 * value under the mutex, so conversion runs without the lock. set() and remove() alter the map and
 * then call changed(), which marks it dirty and schedules a single flush; flush() saves a snapshot
 * of the whole map. The dirty and scheduled flags are not covered by the mutex, so writing and
 * flushing belong to one thread.
 */
#include "app/defaults/AppDefaults.h"
#include "platform/files/DefaultsFile.h"
#include "platform/time/Scheduler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace morvel {

using nlohmann::json;

namespace {

constexpr const char* kDataTag = "$data";

bool isDataValue(const json& value)
{
    // Exactly one member is required: an object that holds the tag beside other keys stays an
    // ordinary dictionary.
    return value.is_object() && value.size() == 1 && value.contains(kDataTag) && value[kDataTag].is_string();
}

bool allFinite(const json& value)
{
    // JSON has no notation for infinity or NaN, and the library writes them as null, so such a
    // number would be lost on saving. Nested arrays and objects are searched as well.
    if (value.is_number_float())
        return std::isfinite(value.get<double>());
    if (value.is_structured()) {
        for (const auto& item : value)
            if (!allFinite(item))
                return false;
    }
    return true;
}

// A leading decimal integer after optional white space and sign; 0 when there is none.
long long leadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// A leading decimal number, locale-free; 0 when there is none.
double leadingNumber(const std::string& text)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t' || *begin == '\n')
        ++begin;
    std::istringstream stream(begin);
    stream.imbue(std::locale::classic());
    double parsed = 0;
    // Extraction also fails on a number too large for a double: "1e999" reads as 0, not as
    // infinity.
    if (!(stream >> parsed))
        return 0;
    return parsed;
}

// Casting a double outside the range of long long is undefined, so the bounds are tested before
// the cast. -2.9 gives -2, and 1e19 gives 9223372036854775807.
long long saturatedInteger(double number)
{
    if (std::isnan(number))
        return 0;
    // This bound is 2^63, one above the largest long long, which a double cannot hold exactly;
    // hence "or equal".
    if (number >= 9.2233720368547758e18)
        return std::numeric_limits<long long>::max();
    if (number <= -9.2233720368547758e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(number);
}

bool numberIsTrue(const json& value)
{
    // Each kind of number is tested in its own type: 0.5 is true, though a cast to an integer
    // would make it 0.
    if (value.is_number_float())
        return value.get<double>() != 0.0;
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() != 0;
    return value.get<long long>() != 0;
}

std::string lowerTrimmed(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for bytes above 127; hence the detour through unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto first = text.find_first_not_of(" \t\n");
    const auto last = text.find_last_not_of(" \t\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

bool stringIsTrue(const std::string& text)
{
    const std::string trimmed = lowerTrimmed(text);
    // Apart from the two words, only the leading integer counts: "2nd" is true, while "0.5" and
    // "on" are false.
    return trimmed == "true" || trimmed == "yes" || leadingInteger(trimmed) != 0;
}

// A text that is one decimal number and nothing else (white space around it aside).
bool isNumberText(const std::string& text)
{
    const std::string trimmed = lowerTrimmed(text);
    if (trimmed.empty())
        return false;
    std::istringstream stream(trimmed);
    stream.imbue(std::locale::classic());
    double parsed = 0;
    // The peek refuses anything after the number: "12" passes, "12px" does not.
    return stream >> parsed && stream.peek() == std::char_traits<char>::eof() && std::isfinite(parsed);
}

bool isBooleanText(const std::string& text)
{
    const std::string trimmed = lowerTrimmed(text);
    return trimmed == "true" || trimmed == "false" || trimmed == "yes" || trimmed == "no" || isNumberText(trimmed);
}

// The path of a file the defaults file set aside: absolute, named "defaults.json.unreadable-<UTC time>".
bool isKeptFilePath(const std::string& path)
{
    static const std::string name = "/defaults.json.unreadable-";
    const auto at = path.rfind(name);
    if (path.empty() || path.front() != '/' || at == std::string::npos)
        return false;
    const std::string stamp = path.substr(at + name.size());
    // The stamp is eight digits, a T, six digits and a Z. The length is tested first, so the fixed
    // positions that follow are in range.
    if (stamp.size() != 16 || stamp[8] != 'T' || stamp[15] != 'Z')
        return false;
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && !std::isdigit(static_cast<unsigned char>(stamp[i])))
            return false;
    return true;
}

}

AppDefaults::AppDefaults(DefaultsFile& file, Scheduler& scheduler)
    : file_(file)
    , scheduler_(scheduler)
    , values_(file.load())
{
    // Lookups and assignments by key need an object; assigning by a text key to a JSON array, for
    // instance, throws.
    if (!values_.is_object())
        values_ = json::object();
    if (const auto keptAt = file.unreadableKeptAt()) {
        // The path goes through set(), so it reaches the file with the next flush and a later
        // launch still finds it.
        foundUnreadable_ = true;
        set(standInKey, *keptAt);
    }
}

std::optional<std::string> AppDefaults::standingInFor() const
{
    auto path = string(standInKey);
    if (!path || !isKeptFilePath(*path))
        return std::nullopt;
    return path;
}

bool AppDefaults::endStandIn()
{
    // Without a marker nothing is removed, so no flush is scheduled. foundUnreadable_ is left as
    // it is, because it tells how this launch began.
    if (!contains(standInKey))
        return false;
    remove(standInKey);
    return true;
}

// Returns a copy, so no caller holds a reference into the map after the lock is released and a
// write may replace the value.
std::optional<json> AppDefaults::find(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || it->is_null())
        return std::nullopt;
    return *it;
}

bool AppDefaults::contains(const std::string& key) const { return find(key).has_value(); }

std::optional<json> AppDefaults::value(const std::string& key) const { return find(key); }

json AppDefaults::dictionary() const
{
    std::lock_guard lock(mutex_);
    return values_;
}

bool AppDefaults::boolValue(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored)
        return false;
    if (stored->is_boolean())
        return stored->get<bool>();
    if (stored->is_number())
        return numberIsTrue(*stored);
    if (stored->is_string())
        return stringIsTrue(stored->get<std::string>());
    return false;
}

// A stored null also gives true, since contains() takes it as absent; a stored list or object
// gives false.
bool AppDefaults::boolPresentElseTrue(const std::string& key) const { return contains(key) ? boolValue(key) : true; }

std::optional<bool> AppDefaults::strictBool(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored)
        return std::nullopt;
    if (stored->is_boolean())
        return stored->get<bool>();
    if (stored->is_number()) {
        // Compared as a double, so 1 and 1.0 both mean true, while 0.5 and 2 give no value.
        const double number = stored->get<double>();
        if (number == 0.0 || number == 1.0)
            return number == 1.0;
    }
    return std::nullopt;
}

long long AppDefaults::integer(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored)
        return 0;
    if (stored->is_boolean())
        return stored->get<bool>() ? 1 : 0;
    // is_number_integer() also holds for unsigned values, which must go on to the saturating
    // branch: 18446744073709551615 gives the largest long long there, where a direct conversion
    // would wrap to -1.
    if (stored->is_number_integer() && !stored->is_number_unsigned())
        return stored->get<long long>();
    if (stored->is_number())
        return saturatedInteger(stored->get<double>());
    if (stored->is_string())
        return leadingInteger(stored->get<std::string>());
    return 0;
}

double AppDefaults::doubleValue(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored)
        return 0;
    if (stored->is_boolean())
        return stored->get<bool>() ? 1 : 0;
    if (stored->is_number())
        return stored->get<double>();
    if (stored->is_string())
        return leadingNumber(stored->get<std::string>());
    return 0;
}

std::optional<std::string> AppDefaults::string(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored || !stored->is_string())
        return std::nullopt;
    return stored->get<std::string>();
}

std::optional<std::vector<std::string>> AppDefaults::stringList(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored || !stored->is_array())
        return std::nullopt;
    std::vector<std::string> list;
    for (const json& item : *stored) {
        // One item of another type refuses the whole list, so a caller never gets part of it. An
        // empty array gives an empty list, which differs from none.
        if (!item.is_string())
            return std::nullopt;
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::optional<json> AppDefaults::object(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored || !stored->is_object() || isDataValue(*stored))
        return std::nullopt;
    return stored;
}

std::optional<QByteArray> AppDefaults::data(const std::string& key) const
{
    const auto stored = find(key);
    if (!stored || !isDataValue(*stored))
        return std::nullopt;
    const std::string text = (*stored)[kDataTag].get<std::string>();
    // With this flag one invalid character fails the whole decoding; by default Qt skips such
    // characters and would return other bytes than were stored.
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

bool AppDefaults::readable(const std::string& key, Reading reading) const
{
    {
        // find() gives the same answer for an absent key and a null, which must differ here, so
        // the map is asked directly. The block releases the lock before find() takes it again, as
        // std::mutex is not recursive.
        std::lock_guard lock(mutex_);
        const auto it = values_.find(key);
        if (it == values_.end())
            return true;
        if (it->is_null())
            return false;  // stored, but no value of any type
    }
    // The value was present and not null just above, so the cases below dereference it unchecked.
    // That rests on no write coming between the two locks.
    const auto stored = find(key);
    switch (reading) {
    case Reading::boolean:
        // Wider than the words boolValue() takes for true: "no" and "false" are readable, while
        // "maybe" is not, though boolValue() gives false for all three.
        return stored->is_boolean() || stored->is_number()
               || (stored->is_string() && isBooleanText(stored->get<std::string>()));
    case Reading::strictBoolean:
        return strictBool(key).has_value();
    case Reading::number:
        return stored->is_number() || (stored->is_string() && isNumberText(stored->get<std::string>()));
    case Reading::string:
        return stored->is_string();
    case Reading::stringList:
        return stringList(key).has_value();
    case Reading::stringDictionary: {
        // object() leaves out data values, so a lone "$data" text is not taken for a dictionary of
        // texts. An empty object passes.
        const auto dictionary = object(key);
        return dictionary && std::all_of(dictionary->begin(), dictionary->end(), [](const json& value) {
                   return value.is_string();
               });
    }
    case Reading::data:
        return data(key).has_value();
    }
    return false;
}

bool AppDefaults::set(const std::string& key, json value)
{
    // Tested before the map is touched, so a refused value leaves the old one in place and
    // schedules no flush.
    if (!allFinite(value))
        return false;
    {
        std::lock_guard lock(mutex_);
        values_[key] = std::move(value);
    }
    changed();
    return true;
}

void AppDefaults::setData(const std::string& key, const QByteArray& bytes)
{
    set(key, json{{kDataTag, bytes.toBase64().toStdString()}});
}

void AppDefaults::remove(const std::string& key)
{
    {
        std::lock_guard lock(mutex_);
        values_.erase(key);
    }
    changed();
}

void AppDefaults::changed()
{
    dirty_ = true;
    // The delay runs from the first write, not the last: writes at 0, 0.4 and 0.9 seconds all go
    // out with the flush due at 1.0.
    if (flushScheduled_)
        return;
    flushScheduled_ = true;
    scheduler_.schedule(flushDelay, [this] {
        // Cleared before the flush, so that a later write can schedule the next one even if this
        // save fails.
        flushScheduled_ = false;
        flush();
    });
}

void AppDefaults::flush()
{
    // A flush made by hand leaves the scheduled one pending; that one then ends here unless
    // something changed in between.
    if (!dirty_)
        return;
    // The copy is taken under the lock and saved without it, so readers on other threads do not
    // wait for the disk.
    json snapshot = dictionary();
    // A failed save keeps the map dirty, so the next flush tries again. Nothing is scheduled for
    // that here: it takes another change or a direct call.
    if (file_.save(snapshot))
        dirty_ = false;
}

}
