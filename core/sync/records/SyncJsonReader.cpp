/*
 * Turns members of one JSON object into C++ values and raises a SyncDecodingError at the first one
 * that does not fit. The keyed reads find the member through required or optional, then hand it to
 * a static converter such as integerOf, which can also be called directly on a loose value.
 * Failures found here go through fail, which does not return, so the converters can use their
 * result right after the check. The SyncJsonText functions go the other way and turn JSON and
 * bytes into text.
 */
#include "core/sync/records/SyncJsonReader.h"

#include "core/base/Base64.h"

namespace morvel {

// Keeps a reference, not a copy, so the JSON value must outlive the reader.
SyncJsonReader::SyncJsonReader(const Json::Value& object, std::string_view what) : object_(object)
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

void SyncJsonReader::unnamed(std::string_view raw, std::string_view what)
{
    fail(SyncDecodingError::Kind::dataCorrupted,
         "\"" + std::string(raw) + "\" is not a valid " + std::string(what) + ".");
}

const Json::Value* SyncJsonReader::optional(std::string_view key) const { return Json::member(object_, key); }

const Json::Value& SyncJsonReader::required(std::string_view key) const
{
    const auto it = object_.find(key);
    if (it == object_.end())
        fail(SyncDecodingError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\".");
    // A missing key and an explicit null both fail, but with different kinds: keyNotFound above,
    // typeMismatch here.
    if (it->is_null())
        fail(SyncDecodingError::Kind::typeMismatch,
             "Expected a value for key \"" + std::string(key) + "\" but found null.");
    return *it;
}

const Json::Value& SyncJsonReader::object(std::string_view key) const
{
    const Json::Value& value = required(key);
    if (!value.is_object())
        mismatch("an object", key);
    return value;
}

std::optional<std::string> SyncJsonReader::optionalString(std::string_view key) const
{
    const Json::Value* value = optional(key);
    // Absence gives nullopt, but a present member of the wrong type still throws; the other
    // optional reads do the same.
    return value ? std::optional(stringOf(*value, key)) : std::nullopt;
}

std::optional<std::int64_t> SyncJsonReader::optionalInteger(std::string_view key) const
{
    const Json::Value* value = optional(key);
    return value ? std::optional(integerOf(*value, key)) : std::nullopt;
}

std::optional<SyncBytes> SyncJsonReader::optionalData(std::string_view key) const
{
    const Json::Value* value = optional(key);
    return value ? std::optional(dataOf(*value, key)) : std::nullopt;
}

std::string SyncJsonReader::stringOf(const Json::Value& value, std::string_view key)
{
    auto string = Json::asString(value);
    if (!string)
        mismatch("a string", key);
    return std::move(*string);
}

double SyncJsonReader::dateOf(const Json::Value& value, std::string_view key)
{
    const auto number = Json::asDouble(value);
    if (!number)
        mismatch("a number", key);
    return *number;
}

std::int64_t SyncJsonReader::integerOf(const Json::Value& value, std::string_view key)
{
    // 1.5 and values above the int64 range are mismatches, told apart in the message.
    const auto integer = Json::asInt(value);
    // nlohmann parses non-negative integers as unsigned, so 9223372036854775808, one above the
    // int64 maximum, is reported with "a 64-bit integer", while 1.5 or a string gets "an integer".
    if (!integer)
        mismatch(value.is_number_unsigned() ? "a 64-bit integer" : "an integer", key);
    return *integer;
}

bool SyncJsonReader::booleanOf(const Json::Value& value, std::string_view key)
{
    const auto boolean = Json::asBool(value);
    if (!boolean)
        mismatch("a boolean", key);
    return *boolean;
}

SyncBytes SyncJsonReader::dataOf(const Json::Value& value, std::string_view key)
{
    // A value that is not a string is a typeMismatch from stringOf; a string that does not decode
    // is dataCorrupted.
    const auto bytes = Base64::decode(stringOf(value, key));
    if (!bytes)
        fail(SyncDecodingError::Kind::dataCorrupted,
             "The value for key \"" + std::string(key) + "\" is not valid Base64-encoded data.");
    return SyncBytes(bytes->begin(), bytes->end());
}

std::string SyncJsonText::dump(const Json::Value& json)
{
    // Compact output on one line. Non-ASCII text stays UTF-8, and the replace handler writes
    // U+FFFD for invalid bytes where the default handler would throw.
    return json.dump(-1, ' ', false, Json::Value::error_handler_t::replace);
}

std::string SyncJsonText::base64(const SyncBytes& bytes)
{
    return Base64::encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}
