/*
 * Reads typed members from a JSON object and turns each failure into a thrown SyncDecodingError.
 * Lookup and conversion are separate: required and optional find the member, and the static ...Of
 * functions check its type and convert it, with the key passed along for the message. SyncJsonText
 * covers the opposite direction, from JSON and bytes to text.
 */
#include "core/sync/SyncJsonReader.h"

#include "core/base/Base64.h"

#include <limits>

namespace morvel {

// Keeps a reference, not a copy: the JSON must outlive the reader and any pointer or reference it
// hands out.
SyncJsonReader::SyncJsonReader(const Json& object, std::string_view what) : object_(object)
{
    if (!object.is_object())
        fail(SyncDecodingError::Kind::typeMismatch, "Expected " + std::string(what) + " to be an object.");
}

void SyncJsonReader::fail(SyncDecodingError::Kind kind, std::string description)
{
    throw SyncDecodingError{kind, std::move(description)};
}

void SyncJsonReader::mismatch(std::string_view expected, std::string_view key)
{
    fail(SyncDecodingError::Kind::typeMismatch,
         "Expected to decode " + std::string(expected) + " for key \"" + std::string(key) + "\".");
}

const SyncJsonReader::Json* SyncJsonReader::optional(std::string_view key) const
{
    // Absent and null both give a null pointer, whereas required reports them as different kinds
    // of error.
    const auto it = object_.find(key);
    if (it == object_.end() || it->is_null())
        return nullptr;
    return &*it;
}

const SyncJsonReader::Json& SyncJsonReader::required(std::string_view key) const
{
    const auto it = object_.find(key);
    if (it == object_.end())
        fail(SyncDecodingError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\".");
    if (it->is_null())
        fail(SyncDecodingError::Kind::typeMismatch, "Expected a value for key \"" + std::string(key) + "\" but found null.");
    return *it;
}

const SyncJsonReader::Json& SyncJsonReader::object(std::string_view key) const
{
    const Json& value = required(key);
    if (!value.is_object())
        mismatch("an object", key);
    return value;
}

std::optional<std::string> SyncJsonReader::optionalString(std::string_view key) const
{
    // Optional covers absence only: a member that is present with the wrong type still throws.
    const Json* value = optional(key);
    return value ? std::optional(stringOf(*value, key)) : std::nullopt;
}

std::optional<std::int64_t> SyncJsonReader::optionalInteger(std::string_view key) const
{
    const Json* value = optional(key);
    return value ? std::optional(integerOf(*value, key)) : std::nullopt;
}

std::optional<SyncBytes> SyncJsonReader::optionalData(std::string_view key) const
{
    const Json* value = optional(key);
    return value ? std::optional(dataOf(*value, key)) : std::nullopt;
}

std::string SyncJsonReader::stringOf(const Json& value, std::string_view key)
{
    if (!value.is_string())
        mismatch("a string", key);
    return value.get<std::string>();
}

double SyncJsonReader::dateOf(const Json& value, std::string_view key)
{
    // Integers pass as well, so 5 is read as 5.0.
    if (!value.is_number())
        mismatch("a number", key);
    return value.get<double>();
}

std::int64_t SyncJsonReader::integerOf(const Json& value, std::string_view key)
{
    // nlohmann would truncate 1.5 and wrap values above the int64 range; both are mismatches here.
    if (value.is_number_unsigned()) {
        // The parser stores non-negative integers as unsigned, so this branch takes the common
        // case. 9223372036854775807 is accepted and 9223372036854775808 is a mismatch.
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            mismatch("a 64-bit integer", key);
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    // Negative integers get past this check. A number written as 1.0 is a floating-point value and
    // is refused like 1.5.
    if (!value.is_number_integer())
        mismatch("an integer", key);
    return value.get<std::int64_t>();
}

bool SyncJsonReader::booleanOf(const Json& value, std::string_view key)
{
    if (!value.is_boolean())
        mismatch("a boolean", key);
    return value.get<bool>();
}

SyncBytes SyncJsonReader::dataOf(const Json& value, std::string_view key)
{
    // A value that isn't a string fails in stringOf as a type mismatch; a string that can't be
    // decoded is reported as corrupted data.
    const auto bytes = Base64::decode(stringOf(value, key));
    if (!bytes)
        fail(SyncDecodingError::Kind::dataCorrupted,
             "The value for key \"" + std::string(key) + "\" is not valid Base64-encoded data.");
    return SyncBytes(bytes->begin(), bytes->end());
}

std::string SyncJsonText::dump(const nlohmann::json& json)
{
    // An indent of -1 gives compact output on one line. The replace handler matters because the
    // default one throws on invalid UTF-8.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SyncJsonText::base64(const SyncBytes& bytes)
{
    return Base64::encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}
