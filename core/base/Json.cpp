/*
 * Wraps nlohmann::json so that bad text and unsuitable values come back as nothing instead of
 * exceptions. The Json functions parse, write and convert single values, and JsonFields builds on
 * them to read the members of one object. Its reads share the flag ok_, which starts true for an
 * object and is only ever lowered, so many members can be read in any order and judged once at the
 * end. A fallback such as 0 or an empty string means something only while that flag still holds.
 */
#include "core/base/Json.h"

#include <algorithm>

#include <cmath>

namespace morvel {

namespace {

// Walks objects and arrays recursively, so stack use grows with the nesting of the value.
template <typename J>
bool allFinite(const J& value)
{
    switch (value.type()) {
    case J::value_t::number_float:
        return std::isfinite(value.template get<double>());
    case J::value_t::object:
    case J::value_t::array:
        for (const auto& element : value) {
            if (!allFinite(element)) {
                return false;
            }
        }
        return true;
    default:
        return true;
    }
}

template <typename J>
std::optional<std::string> writeChecked(const J& value)
{
    // JSON has no NaN or infinity, and dump would write them as null, silently turning a number
    // into what member() treats as absent.
    if (!allFinite(value)) {
        return std::nullopt;
    }
    // Invalid UTF-8 is replaced with U+FFFD; the library's default handler would throw.
    return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

}

std::optional<Json::Value> Json::parse(std::string_view text)
{
    Value value = Value::parse(text.begin(), text.end(), nullptr, false);
    // Discarded marks a syntax error. The text "null" is valid and yields a null value, not an
    // empty result.
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

bool Json::isValid(std::string_view text) { return Value::accept(text.begin(), text.end()); }

// Counts open brackets in one pass without recursion or parsing, so it can run ahead of the parser
// on text of unknown depth. Brackets inside strings do not count: {"a":[1,"]"]} gives 2. A scalar
// gives 0. It does not check that the text is valid JSON.
int Json::nestingDepth(std::string_view text)
{
    int current = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++current);
            break;
        case ']':
        case '}':
            --current;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::optional<std::string> Json::write(const Value& value) { return writeChecked(value); }

std::optional<std::string> Json::write(const Ordered& value) { return writeChecked(value); }

const Json::Value* Json::member(const Value& object, std::string_view key)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    // A member that is explicitly null counts as absent. The pointer returned below refers into
    // `object`, so it must not outlive it or a change to that member.
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

std::optional<std::int64_t> Json::asInt(const Value& value, std::int64_t min, std::int64_t max)
{
    std::int64_t n = 0;
    // Must come before the signed test, because is_number_integer() is true for unsigned numbers
    // too. Otherwise 9223372036854775808 would be read as a negative number instead of being
    // refused.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        n = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<std::int64_t>();
    } else {
        // Floating-point numbers are refused even when whole, such as 3.0.
        return std::nullopt;
    }
    if (n < min || n > max) {
        return std::nullopt;
    }
    return n;
}

std::optional<std::uint64_t> Json::asUnsigned(const Value& value)
{
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    // A value built in code from a signed integer is stored as signed even when positive, so this
    // accepts it too.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

std::optional<double> Json::asDouble(const Value& value)
{
    // Integers are accepted as well; beyond 2^53 they may be rounded.
    if (!value.is_number()) {
        return std::nullopt;
    }
    return value.get<double>();
}

std::optional<std::string> Json::asString(const Value& value)
{
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

std::optional<bool> Json::asBool(const Value& value)
{
    if (!value.is_boolean()) {
        return std::nullopt;
    }
    return value.get<bool>();
}

// Reads [a, 1, b, 2] as (a, 1) and (b, 2), copying the elements and keeping order and duplicates.
// An empty array gives an empty list; an odd length gives nothing.
std::optional<std::vector<std::pair<Json::Value, Json::Value>>> Json::pairs(const Value& flatArray)
{
    if (!flatArray.is_array() || flatArray.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::pair<Value, Value>> result;
    result.reserve(flatArray.size() / 2);
    for (std::size_t i = 0; i < flatArray.size(); i += 2) {
        result.emplace_back(flatArray[i], flatArray[i + 1]);
    }
    return result;
}

// When the value is no object the flag is down from the start, and later reads find every member
// absent.
JsonFields::JsonFields(const Json::Value& object) : object_(object), ok_(object.is_object()) {}

const Json::Value* JsonFields::member(std::string_view key) const { return Json::member(object_, key); }

namespace {

// One read: a required member must be present and convertible; an optional one may be absent.
template <typename T, typename Convert>
std::optional<T> readMember(const Json::Value* value, bool required, bool& ok, Convert convert)
{
    if (value == nullptr) {
        if (required) {
            ok = false;
        }
        return std::nullopt;
    }
    std::optional<T> result = convert(*value);
    // A wrong type or range lowers the flag for optional members too: optional excuses absence,
    // not a bad value.
    if (!result) {
        ok = false;
    }
    return result;
}

}

// With a range of 1 to 12, a stored 13 gives 0 and lowers the flag. The 0 may thus lie outside the
// range asked for.
std::int64_t JsonFields::requiredInt(std::string_view key, std::int64_t min, std::int64_t max)
{
    return readMember<std::int64_t>(member(key), true, ok_,
                                    [&](const Json::Value& v) { return Json::asInt(v, min, max); })
        .value_or(0);
}

// An out-of-range value gives nothing, just like an absent one; only the flag tells the two apart.
std::optional<std::int64_t> JsonFields::optionalInt(std::string_view key, std::int64_t min, std::int64_t max)
{
    return readMember<std::int64_t>(member(key), false, ok_,
                                    [&](const Json::Value& v) { return Json::asInt(v, min, max); });
}

std::uint64_t JsonFields::requiredUnsigned(std::string_view key)
{
    return readMember<std::uint64_t>(member(key), true, ok_, Json::asUnsigned).value_or(0);
}

std::optional<std::uint64_t> JsonFields::optionalUnsigned(std::string_view key)
{
    return readMember<std::uint64_t>(member(key), false, ok_, Json::asUnsigned);
}

double JsonFields::requiredDouble(std::string_view key)
{
    return readMember<double>(member(key), true, ok_, Json::asDouble).value_or(0.0);
}

std::optional<double> JsonFields::optionalDouble(std::string_view key)
{
    return readMember<double>(member(key), false, ok_, Json::asDouble);
}

std::string JsonFields::requiredString(std::string_view key)
{
    return readMember<std::string>(member(key), true, ok_, Json::asString).value_or(std::string());
}

std::optional<std::string> JsonFields::optionalString(std::string_view key)
{
    return readMember<std::string>(member(key), false, ok_, Json::asString);
}

bool JsonFields::requiredBool(std::string_view key)
{
    return readMember<bool>(member(key), true, ok_, Json::asBool).value_or(false);
}

std::optional<bool> JsonFields::optionalBool(std::string_view key)
{
    return readMember<bool>(member(key), false, ok_, Json::asBool);
}

namespace {

// The counterpart of readMember for containers: it returns a pointer into the object instead of a
// copy. `isKind` is the library's own type test, so one body serves objects and arrays.
const Json::Value* nested(const Json::Value* value, bool required, bool& ok,
                          bool (Json::Value::*isKind)() const noexcept)
{
    if (value == nullptr) {
        if (required) {
            ok = false;
        }
        return nullptr;
    }
    if (!(value->*isKind)()) {
        ok = false;
        return nullptr;
    }
    return value;
}

}

// Null means missing or of another kind, so callers must test the pointer before reading deeper.
const Json::Value* JsonFields::requiredObject(std::string_view key)
{
    return nested(member(key), true, ok_, &Json::Value::is_object);
}

const Json::Value* JsonFields::requiredArray(std::string_view key)
{
    return nested(member(key), true, ok_, &Json::Value::is_array);
}

const Json::Value* JsonFields::optionalObject(std::string_view key)
{
    return nested(member(key), false, ok_, &Json::Value::is_object);
}

const Json::Value* JsonFields::optionalArray(std::string_view key)
{
    return nested(member(key), false, ok_, &Json::Value::is_array);
}

}
