#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace morvel {

// Reading and writing our stored JSON forms with nlohmann-json.
//
// Rules: an optional member that is missing or null is absent; unknown members are ignored; a
// required member that is missing, or any member of the wrong type, rejects the whole record.
// Integers must be JSON integers (2.0 is not one) within the given range; doubles take any number.
struct Json {
    using Value = nlohmann::json;
    using Ordered = nlohmann::ordered_json;

    // Parses text; nothing when it is not valid JSON. Never throws.
    static std::optional<Value> parse(std::string_view text);
    // Strict validity test without building a document (no comments, no trailing commas).
    static bool isValid(std::string_view text);
    // How deep arrays and objects nest in a JSON text, counted outside strings in one pass; for
    // refusing a document before a reader that recurses meets it.
    static int nestingDepth(std::string_view text);

    // Compact text. Nothing when the value holds a non-finite double (nlohmann would write null);
    // invalid UTF-8 in strings is replaced by U+FFFD rather than thrown on.
    static std::optional<std::string> write(const Value& value);
    static std::optional<std::string> write(const Ordered& value);

    // A member of an object; nullptr when it is missing or null, or when `object` is not an object.
    static const Value* member(const Value& object, std::string_view key);
    // Scalar readers for a single value (an array element, say); nothing on the wrong type or range.
    static std::optional<std::int64_t> asInt(const Value& value,
                                             std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                             std::int64_t max = std::numeric_limits<std::int64_t>::max());
    static std::optional<std::uint64_t> asUnsigned(const Value& value);
    static std::optional<double> asDouble(const Value& value);
    static std::optional<std::string> asString(const Value& value);
    static std::optional<bool> asBool(const Value& value);

    // A map with non-string keys is written as one flat array alternating key and value.
    // Nothing when the value is not an array of even length.
    static std::optional<std::vector<std::pair<Value, Value>>> pairs(const Value& flatArray);
};

// Reads the members of one record. Each read that fails marks the reader failed and answers a
// default; the caller builds the record and checks ok() once at the end.
//
//     JsonFields f(json);
//     Thing t{f.requiredString("name"), f.optionalInt("count")};
//     if (!f.ok()) return std::nullopt;
class JsonFields {
public:
    // Fails at once when the value is not an object.
    explicit JsonFields(const Json::Value& object);

    bool ok() const { return ok_; }

    std::int64_t requiredInt(std::string_view key, std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                             std::int64_t max = std::numeric_limits<std::int64_t>::max());
    std::optional<std::int64_t> optionalInt(std::string_view key,
                                            std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                            std::int64_t max = std::numeric_limits<std::int64_t>::max());
    // Non-negative integers up to 2^64 - 1 (bit masks).
    std::uint64_t requiredUnsigned(std::string_view key);
    std::optional<std::uint64_t> optionalUnsigned(std::string_view key);
    double requiredDouble(std::string_view key);
    std::optional<double> optionalDouble(std::string_view key);
    std::string requiredString(std::string_view key);
    std::optional<std::string> optionalString(std::string_view key);
    bool requiredBool(std::string_view key);
    std::optional<bool> optionalBool(std::string_view key);
    // Nested values: a required member of the given kind; nullptr (and failed) otherwise.
    const Json::Value* requiredObject(std::string_view key);
    const Json::Value* requiredArray(std::string_view key);
    // Optional nested values: nullptr when missing or null, failed when of another kind.
    const Json::Value* optionalObject(std::string_view key);
    const Json::Value* optionalArray(std::string_view key);

    // Marks the record failed (for checks of the caller's own).
    void fail() { ok_ = false; }

private:
    const Json::Value* member(std::string_view key) const;
    const Json::Value& object_;
    bool ok_;
};

}
